#pragma once
// The main window's geometry as plain arithmetic over client size, work area and measured
// control heights, so the formulas can be checked without a window. Division truncates toward
// zero like the rest of the program's layout code: a client narrower than the button row gives
// a small negative gap, not a rounded-down one.
#include "utils/Geometrie.h"

namespace haupt {

using geometrie::Groesse;
using geometrie::Position;
using geometrie::Rechteck;
using geometrie::Skaliert;

inline constexpr int ButtonBreite = 125;
inline constexpr int ButtonAnzahl = 5;
inline constexpr int MemoOben = 10;
// Top margin, gap above the buttons and gap between buttons and status bar.
inline constexpr int MemoFreiraum = 30;
inline constexpr int ButtonAbstand = 10;

// The pixel values above are for 96 dpi and go through Skaliert.

struct SchalterMasse {
  int ClientWidth = 0;
  int ClientHeight = 0;
  int ButtonHeight = 0;     // one line of the button font plus the button margin
  int StatusBarHeight = 0;  // one line of the status-bar font plus the status-bar margin
  int Dpi = 96;
};

struct SchalterLage {
  Rechteck Memo;
  Rechteck Buttons[ButtonAnzahl];
  Rechteck StatusBar;  // aligned to the bottom; its one panel spans the whole width
};

SchalterLage SchalterBerechnen(const SchalterMasse& M);

struct Arbeitsbereich {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// The only outer size the main window may have: the work area's width and 80 % of its height.
Groesse FensterGroesse(const Arbeitsbereich& A);

// Centred in the work area, or at its top-left corner while maximised.
Position FensterPosition(const Arbeitsbereich& A, Groesse Fenster, bool Maximiert);

}  // namespace haupt
