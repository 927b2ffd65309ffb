#pragma once
// TStatusBar: a status bar at the bottom of its form with one panel of centred text and no
// size grip.
#include "komponenten/Control.h"

#include <string>

class TStatusBar : public TWinControl {
public:
  explicit TStatusBar(TComponent* AOwner);

  const std::wstring& PanelText() const { return FPanelText; }
  void SetPanelText(const std::wstring& AText);
  int PanelWidth() const { return FPanelWidth; }
  void SetPanelWidth(int AWidth);

protected:
  void ColorChanged() override;

private:
  std::wstring FPanelText;
  int FPanelWidth = 50;
};
