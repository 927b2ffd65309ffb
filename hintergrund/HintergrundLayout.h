#pragma once
// The colour dialog's geometry as plain arithmetic, so the formulas can be checked without a
// window. Division truncates toward zero.
#include <string>
#include <vector>

#include "utils/Geometrie.h"

namespace hintergrund {

using geometrie::Groesse;
using geometrie::Position;
using geometrie::Rechteck;
using geometrie::Skaliert;

inline constexpr int ListenZeilen = 20;

// The longest of the captions (accelerators already removed); the earlier one wins a tie.
std::wstring BreitesteBeschriftung(const std::vector<std::wstring>& Beschriftungen);

struct DialogMasse {
  int Rand = 0;
  int ButtonWidth = 0;     // the widest caption + "MM" + blank, measured
  int ButtonHeight = 0;    // one line of the button font plus the button margin
  int ListTextHeight = 0;  // one bare line of the list font
};

struct DialogLage {
  Rechteck ListBox;
  Rechteck Button1;
  Rechteck Button2;
  int ClientWidth = 0;
  int ClientHeight = 0;
};

DialogLage DialogBerechnen(const DialogMasse& M);

// Centred on the whole screen, one pixel up and left, never off the top or left edge.
Position DialogPosition(Groesse Bildschirm, Groesse Dialog);

}  // namespace hintergrund
