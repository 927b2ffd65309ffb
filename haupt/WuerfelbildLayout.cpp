#include "haupt/WuerfelbildLayout.h"

#include <algorithm>

namespace haupt {

Augenbild Augen(int AFace) {
  // Columns and rows: 0 left/top, 1 middle, 2 right/bottom. Two and three run from the top
  // right to the bottom left, as most dice have them.
  switch (AFace) {
    case 1: return {1, {{{1, 1}}}};
    case 2: return {2, {{{2, 0}, {0, 2}}}};
    case 3: return {3, {{{2, 0}, {1, 1}, {0, 2}}}};
    case 4: return {4, {{{0, 0}, {2, 0}, {0, 2}, {2, 2}}}};
    case 5: return {5, {{{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}}}};
    case 6: return {6, {{{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}}};
    default: return {};
  }
}

BildLage BildBerechnen(int AAnzahl, int AWidth, int AHeight, int AZeilenhoehe, int ADpi) {
  BildLage L;
  const int Rand = Skaliert(BildRand, ADpi);
  const int Abstand = Skaliert(BildZeilenAbstand, ADpi);
  const int Breite = AWidth - 2 * Rand;
  const int Anzahl = std::clamp(AAnzahl, 0, BildHoechstWuerfel);
  int Seite = 0;
  if (Anzahl > 0) {
    // n sides and n - 1 gaps of a fifth of a side: n * s + (n - 1) * s / 5 <= width.
    Seite = std::min(Breite * 5 / (6 * Anzahl - 1), AHeight - 2 * Rand - Abstand - AZeilenhoehe);
  }
  if (Seite < BildKleinsteSeite) Seite = 0;
  L.Anzahl = Seite > 0 ? Anzahl : 0;
  const int Luecke = Seite / 5;
  const int Reihe = L.Anzahl * Seite + (L.Anzahl > 0 ? (L.Anzahl - 1) * Luecke : 0);
  const int Block = L.Anzahl > 0 ? Seite + Abstand + AZeilenhoehe : AZeilenhoehe;
  const int Oben = (AHeight - Block) / 2;
  const int Links = (AWidth - Reihe) / 2;
  for (int i = 0; i < L.Anzahl; ++i) L.Wuerfel[static_cast<std::size_t>(i)] = {Links + i * (Seite + Luecke), Oben, Seite, Seite};
  L.Zeile = {0, L.Anzahl > 0 ? Oben + Seite + Abstand : Oben, AWidth, AZeilenhoehe};
  return L;
}

int BildSchrifthoehe(int AHeight, int ADpi) { return std::max(Skaliert(14, ADpi), AHeight / 14); }

int BildRandstaerke(int ASeite) { return std::max(1, ASeite / 40); }

int BildEckenradius(int ASeite) { return ASeite / 6; }

std::array<Rechteck, 6> AugenRechtecke(const Rechteck& ADie, int AFace) {
  // Pip centres at a quarter, half and three quarters of the side; a pip is a fifth of it wide.
  const Augenbild Bild = Augen(AFace);
  const int Seite = ADie.Width;
  const int Durchmesser = std::max(1, Seite / 5);
  std::array<Rechteck, 6> Rechtecke{};
  for (int i = 0; i < Bild.Anzahl; ++i) {
    const Augenstelle S = Bild.Stellen[static_cast<std::size_t>(i)];
    const int Mx = ADie.Left + Seite * (1 + S.Spalte) / 4;
    const int My = ADie.Top + Seite * (1 + S.Reihe) / 4;
    Rechtecke[static_cast<std::size_t>(i)] = {Mx - Durchmesser / 2, My - Durchmesser / 2, Durchmesser, Durchmesser};
  }
  return Rechtecke;
}

std::wstring BildZeile(std::uint32_t ANummer, const int* AWuerfel, int AAnzahl) {
  std::wstring Zeile = L"Wurf " + std::to_wstring(ANummer);
  if (AAnzahl > 1) {
    int Summe = 0;
    for (int i = 0; i < AAnzahl; ++i) Summe += AWuerfel[i];
    Zeile += L", Summe " + std::to_wstring(Summe);
  }
  return Zeile;
}

BildFarben BildFarbenFuer(TColor AHintergrundRgb) {
  const int R = static_cast<int>(AHintergrundRgb & 0xFF);
  const int G = static_cast<int>(AHintergrundRgb >> 8 & 0xFF);
  const int B = static_cast<int>(AHintergrundRgb >> 16 & 0xFF);
  // Perceived brightness, 0 to 255 (ITU-R BT.601 weights).
  const int Helligkeit = (299 * R + 587 * G + 114 * B) / 1000;
  // Black and white: on the middle grey (128) either stands half the scale away, no less.
  const TColor Dunkel = RGBColor(0, 0, 0);
  return {AHintergrundRgb, RGBColor(0xFF, 0xFF, 0xFF), Dunkel, Helligkeit >= 128 ? Dunkel : RGBColor(0xFF, 0xFF, 0xFF)};
}

}  // namespace haupt
