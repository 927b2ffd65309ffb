#pragma once
// The dice picture's geometry and its line, as plain arithmetic over the client size, the DPI
// and the measured line height, so that a projector's 4K and a small window are checked
// without a window. The window (haupt/Wuerfelbild.*) only draws what this places.
#include "komponenten/Color.h"
#include "utils/Geometrie.h"

#include <array>
#include <cstdint>
#include <string>

namespace haupt {

using geometrie::Rechteck;
using geometrie::Skaliert;

inline constexpr int BildHoechstWuerfel = 5;
// Margin around everything and the gap between the dice row and its line, at 96 dpi.
inline constexpr int BildRand = 16;
inline constexpr int BildZeilenAbstand = 8;
// Below this side, in pixels at any DPI, a die's pips would run into each other: no dice then.
inline constexpr int BildKleinsteSeite = 12;

// A pip's place on the face's 3 x 3 grid: column and row, 0 to 2.
struct Augenstelle {
  int Spalte = 0;
  int Reihe = 0;
  bool operator==(const Augenstelle&) const = default;
};

struct Augenbild {
  int Anzahl = 0;
  std::array<Augenstelle, 6> Stellen{};
};

// The usual arrangement of the face's pips (1 to 6); any other face has none.
Augenbild Augen(int AFace);

// Where the dice and their line go in a client area of AWidth x AHeight.
struct BildLage {
  int Anzahl = 0;                                   // dice placed, 0 to 5
  std::array<Rechteck, BildHoechstWuerfel> Wuerfel{};  // squares, left to right, equal
  Rechteck Zeile;                                   // the line beneath them, full width
};

// AAnzahl dice side by side, as large as the client allows inside the margin with the line
// (AZeilenhoehe pixels) beneath them, a fifth of a side apart, the whole block centred; no
// room for a die of BildKleinsteSeite gives no dice. With no dice the line alone is centred.
BildLage BildBerechnen(int AAnzahl, int AWidth, int AHeight, int AZeilenhoehe, int ADpi);

// The pixel height of the line's font: it grows with the window, so that the line is read
// from as far as the dice, and never falls below 14 pixels at 96 dpi.
int BildSchrifthoehe(int AHeight, int ADpi);

// The bounding square of each pip of AFace in the die square ADie, in the order of Augen.
std::array<Rechteck, 6> AugenRechtecke(const Rechteck& ADie, int AFace);
// The width of the die's outline and the radius of its rounded corners.
int BildRandstaerke(int ASeite);
int BildEckenradius(int ASeite);

// "Wurf 12, Summe 18"; with one die there is nothing to add up: "Wurf 3".
std::wstring BildZeile(std::uint32_t ANummer, const int* AWuerfel, int AAnzahl);

// The colours the picture is drawn in, as RGB values.
struct BildFarben {
  TColor Hintergrund = 0;
  TColor Flaeche = 0;
  TColor Augen = 0;  // pips and outline
  TColor Schrift = 0;
  bool operator==(const BildFarben&) const = default;
};
// Light faces with dark pips on the result area's background (AHintergrundRgb, an RGB value); the line
// dark or light, whichever stands out from that background.
BildFarben BildFarbenFuer(TColor AHintergrundRgb);

}  // namespace haupt
