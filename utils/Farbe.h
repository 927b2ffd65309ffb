#pragma once
// A colour as the program stores it: blue * 65536 + green * 256 + red with the top byte 0, or a
// system colour as 0xFF000000 + its COLOR_ index, which follows the user's theme and must be
// looked up (GetSysColor) before it is drawn.
#include <cstdint>

using TColor = std::uint32_t;

inline constexpr TColor clSystemColor = 0xFF000000u;
inline constexpr TColor clWindowText = clSystemColor + 8;  // COLOR_WINDOWTEXT
inline constexpr TColor clBtnFace = clSystemColor + 15;    // COLOR_BTNFACE

constexpr TColor FarbeAusRgb(std::uint8_t Rot, std::uint8_t Gruen, std::uint8_t Blau) {
  return static_cast<TColor>(Rot) | static_cast<TColor>(Gruen) << 8 | static_cast<TColor>(Blau) << 16;
}

constexpr bool IstSystemfarbe(TColor Farbe) { return (Farbe & 0xFF000000u) == clSystemColor; }

// The COLOR_ index of a system colour; only meaningful when IstSystemfarbe holds.
constexpr int SystemfarbenIndex(TColor Farbe) { return static_cast<int>(Farbe & 0xFFu); }
