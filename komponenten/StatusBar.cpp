#include "komponenten/StatusBar.h"

#include <commctrl.h>

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
  FHeight = 19;
  Align = TAlign::alBottom;
  // The bar takes the height it is given (CCS_NORESIZE); the form keeps it at the bottom.
  CreateHandle({STATUSCLASSNAMEW, WS_CHILD | CCS_NORESIZE | CCS_NOPARENTALIGN});
  SetPanelWidth(FPanelWidth);
}

void TStatusBar::SetPanelText(const std::wstring& AText) {
  FPanelText = AText;
  // A leading tab centres a panel's text.
  const std::wstring Centred = L'\t' + AText;
  SendMessageW(Handle(), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Centred.c_str()));
}

void TStatusBar::SetPanelWidth(int AWidth) {
  FPanelWidth = AWidth;
  int Right = AWidth;
  SendMessageW(Handle(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&Right));
}

void TStatusBar::ColorChanged() {
  TWinControl::ColorChanged();
  // clBtnFace is the bar's own colour, which it then follows when the system's colours change.
  const COLORREF Farbe = FColor == clBtnFace ? CLR_DEFAULT : ColorToRGB(FColor);
  SendMessageW(Handle(), SB_SETBKCOLOR, 0, static_cast<LPARAM>(Farbe));
}
