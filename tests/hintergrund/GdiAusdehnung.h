#pragma once
// The extent of a text in a font, measured with GDI directly: the yardstick the measuring
// functions and the layouts built on them are checked against.
#include "komponenten/Font.h"

#include <windows.h>

inline SIZE Ausdehnung(const TFont& Font, const wchar_t* Text, int Dpi = 96) {
  HDC Dc = GetDC(nullptr);
  HFONT F = Font.CreateHandle(Dpi).release();
  HGDIOBJ Vorher = SelectObject(Dc, F);
  SIZE S{};
  GetTextExtentPoint32W(Dc, Text, lstrlenW(Text), &S);
  SelectObject(Dc, Vorher);
  DeleteObject(F);
  ReleaseDC(nullptr, Dc);
  return S;
}
