#pragma once
// TLabel: a line of text as a real static control, so screen readers and tests read it as the
// user sees it. It takes no focus and shows "&" as it is.
#include "komponenten/Control.h"

#include <string>

class TLabel : public TWinControl {
public:
  explicit TLabel(TComponent* AOwner);

  std::wstring Caption() const { return Text(); }
  void SetCaption(const std::wstring& ACaption) { SetText(ACaption); }
  // Right-aligned within its width, for columns of numbers.
  void SetRightAligned(bool AValue);
};
