#pragma once
// A font size is points; a pixel height exists only for the DPI that draws it and is made from
// the points there, once. Going through a second DPI (say the 96 of a form's design) rounds
// twice, and at 120 or 192 dpi every size of the form 3k+1 came back a point larger.
// Window-free, so the rule is tested on the host.

#include <limits>

namespace schriftgrad {

// Wert × Mal / Durch rounded to the nearest integer, halves away from zero: MulDiv's rounding,
// so that a height here is the height the platform's own arithmetic gives. Like MulDiv it gives
// -1 for a zero divisor and for a result no int holds: a size of 2147483647 points from the
// registry then makes a font one pixel high, not one whose height wrapped round.
constexpr int MalDurch(int Wert, int Mal, int Durch) {
  if (Durch == 0) return -1;
  long long Zaehler = static_cast<long long>(Wert) * Mal;
  long long Nenner = Durch;
  if (Nenner < 0) {
    Zaehler = -Zaehler;
    Nenner = -Nenner;
  }
  const long long Halb = Nenner / 2;
  const long long Ergebnis = Zaehler >= 0 ? (Zaehler + Halb) / Nenner : (Zaehler - Halb) / Nenner;
  // INT_MIN fits but could not be negated into a height; Wine's MulDiv gives -1 there too.
  if (Ergebnis > std::numeric_limits<int>::max() || Ergebnis <= std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(Ergebnis);
}

// The character height (negative, as LOGFONT means it) of a point size at a DPI.
constexpr int HoeheBei(int Punkte, int Dpi) { return -MalDurch(Punkte, Dpi, 72); }

// The point size of a character height made at a DPI. For every DPI of 72 and more this undoes
// HoeheBei exactly: one pixel there is at most one point.
constexpr int PunkteAus(int Hoehe, int Dpi) { return -MalDurch(Hoehe, 72, Dpi); }

// The points a user chose in the font dialog. The dialog's own point size, in tenths, is what was
// picked or typed (a typed 10.5 is 11, halves up); the height it hands back is only that size at
// whatever DPI the dialog made it, which need not be ours. Without a point size the height, taken
// at our DPI, is all there is.
constexpr int GewaehltePunkte(int Hoehe, int Dpi, int Zehntelpunkte) {
  return Zehntelpunkte > 0 ? MalDurch(Zehntelpunkte, 1, 10) : PunkteAus(Hoehe, Dpi);
}

}  // namespace schriftgrad
