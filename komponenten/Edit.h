#pragma once
// TEdit: the kind of a single-line edit field. The program shows none; the kind is there for
// the rules that treat controls by kind (an edit field is measured with room for its border,
// and takes the text font and colour), so it carries a control's font and colour but no window.
#include "komponenten/Control.h"

class TEdit : public TControl {
public:
  using TControl::TControl;
};
