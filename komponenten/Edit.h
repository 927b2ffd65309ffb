#pragma once
// TEdit: a single-line edit field. The program measures controls by their kind, and an edit
// field needs room for its border around one line of text.
#include "komponenten/Control.h"

class TEdit : public TWinControl {
public:
  explicit TEdit(TComponent* AOwner);
};
