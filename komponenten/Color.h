#pragma once
// TColor: a colour as the form library holds it, window-free so colour tables can be tested on
// the host. Either blue * 65536 + green * 256 + red with the top byte 0, or a system colour:
// 0xFF000000 | the index GetSysColor takes.
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor SystemColor(int AIndex) { return 0xFF000000u | static_cast<TColor>(AIndex); }
constexpr bool IsSystemColor(TColor AColor) { return (AColor & 0xFF000000u) == 0xFF000000u; }
constexpr int SystemColorIndex(TColor AColor) { return static_cast<int>(AColor & 0xFFu); }
constexpr TColor RGBColor(int ARed, int AGreen, int ABlue) {
  return static_cast<TColor>(ARed) | static_cast<TColor>(AGreen) << 8 | static_cast<TColor>(ABlue) << 16;
}

// The system colour indices are those of GetSysColor (COLOR_WINDOW = 5, ...).
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
