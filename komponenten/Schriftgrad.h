#pragma once
// A font size is points; a pixel height exists only for the DPI that draws it and is made from
// the points there, once. Going through a second DPI (say the 96 of a form's design) rounds
// twice, and at 120 or 192 dpi every size of the form 3k+1 came back a point larger.
// Window-free, so the rule is tested on the host.

namespace schriftgrad {

// Wert × Mal / Durch rounded to the nearest integer, halves away from zero: MulDiv's rounding,
// so that a height here is the height the platform's own arithmetic gives.
constexpr int MalDurch(int Wert, int Mal, int Durch) {
  if (Durch == 0) return -1;
  long long Zaehler = static_cast<long long>(Wert) * Mal;
  long long Nenner = Durch;
  if (Nenner < 0) {
    Zaehler = -Zaehler;
    Nenner = -Nenner;
  }
  const long long Halb = Nenner / 2;
  return static_cast<int>(Zaehler >= 0 ? (Zaehler + Halb) / Nenner : (Zaehler - Halb) / Nenner);
}

// The character height (negative, as LOGFONT means it) of a point size at a DPI.
constexpr int HoeheBei(int Punkte, int Dpi) { return -MalDurch(Punkte, Dpi, 72); }

// The point size of a character height made at a DPI. For every DPI of 72 and more this undoes
// HoeheBei exactly: one pixel there is at most one point.
constexpr int PunkteAus(int Hoehe, int Dpi) { return -MalDurch(Hoehe, 72, Dpi); }

}  // namespace schriftgrad
