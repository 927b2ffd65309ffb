#pragma once
// TListBox: a single-selection list of texts, drawn in the control's Font on its Color.
#include "komponenten/Control.h"

#include <string>

class TListBox : public TWinControl {
public:
  explicit TListBox(TComponent* AOwner);

  void Clear();
  void Add(const std::wstring& AText);
  int Count() const;

  // The selected entry, or -1 when none is.
  int ItemIndex() const;
  // -1, or any index outside the list, removes the selection.
  void SetItemIndex(int AIndex);
};
