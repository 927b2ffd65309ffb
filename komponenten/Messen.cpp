#include "komponenten/Messen.h"

#include "komponenten/Button.h"
#include "komponenten/Edit.h"
#include "komponenten/Font.h"
#include "komponenten/Handles.h"
#include "komponenten/StatusBar.h"

namespace {

SIZE ZeileMessen(const TFont& AFont, const std::wstring& AText, int ADpi) {
  const UniqueScreenDc Screen(GetDC(nullptr));
  UniqueHfont Font = AFont.CreateHandle(ADpi);
  if (!Screen.get() || !Font) return {0, 0};
  const HGDIOBJ Before = SelectObject(Screen.get(), Font.get());
  RECT Extent{0, 0, 0, 0};
  DrawTextW(Screen.get(), AText.c_str(), static_cast<int>(AText.size()), &Extent,
            DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // The screen DC is shared: it must not keep our font once the font is deleted.
  SelectObject(Screen.get(), Before);
  return {Extent.right - Extent.left, Extent.bottom - Extent.top};
}

int Rahmen(const TComponent* AControl) {
  // The first kind that matches decides, so a class derived from two of them gets the first.
  if (IsA<TEdit>(AControl)) return 8;
  if (IsA<TButton>(AControl)) return 12;
  if (IsA<TStatusBar>(AControl)) return 6;
  return 0;
}

}  // namespace

int ControlHeightForFont(const TFont& AFont, const TComponent* AControl, int ADpi) {
  return ZeileMessen(AFont, L"M", ADpi).cy + MulDiv(Rahmen(AControl), ADpi, 96);
}

int TextWidthForFont(const TFont& AFont, const std::wstring& AText, int ADpi) {
  return ZeileMessen(AFont, AText + L" ", ADpi).cx;
}
