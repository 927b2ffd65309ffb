#pragma once
// The extent of a text in a font, measured with GDI directly: the yardstick the measuring
// functions and the layouts built on them are checked against.
#include "komponenten/Font.h"

#include <windows.h>

inline SIZE Ausdehnung(const TFont& Font, const wchar_t* Text, int Dpi = 96) {
  const UniqueScreenDc Dc(GetDC(nullptr));
  const UniqueHfont F = Font.CreateHandle(Dpi);
  HGDIOBJ Vorher = SelectObject(Dc.get(), F.get());
  SIZE S{};
  GetTextExtentPoint32W(Dc.get(), Text, lstrlenW(Text), &S);
  SelectObject(Dc.get(), Vorher);
  return S;
}
