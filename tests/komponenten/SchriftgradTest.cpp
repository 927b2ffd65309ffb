// The rule between a font's point size and its pixel height, at the scales users have.
#include "komponenten/Schriftgrad.h"

#include <gtest/gtest.h>

#include <limits>

#include "MalDurchFaelle.h"

namespace {

using schriftgrad::GewaehltePunkte;
using schriftgrad::HoeheBei;
using schriftgrad::MalDurch;
using schriftgrad::PunkteAus;

constexpr int Skalen[] = {96, 120, 144, 168, 192};

// Every size the font dialog offers, at 100 % to 200 %: the height is made from the points at
// that DPI once, rounded to the nearest pixel, and gives back the same size.
TEST(Schriftgrad, EverySizeKeepsItsPointsAtEveryScale) {
  for (const int Dpi : Skalen) {
    for (int Punkte = 6; Punkte <= 72; ++Punkte) {
      SCOPED_TRACE(testing::Message() << Punkte << " pt at " << Dpi << " dpi");
      const int Hoehe = HoeheBei(Punkte, Dpi);
      // Punkte × Dpi / 72 is never a half at these scales, so adding half the divisor rounds.
      EXPECT_EQ(Hoehe, -((Punkte * Dpi + 36) / 72));
      EXPECT_EQ(PunkteAus(Hoehe, Dpi), Punkte);
    }
  }
}

// The sizes that drifted by a point when the height went through 96 dpi first.
TEST(Schriftgrad, HeightsOfTheSizesThatDrifted) {
  const struct {
    int Dpi;
    int Punkte;
    int Hoehe;
  } Faelle[] = {
      {120, 14, -23}, {120, 7, -12}, {120, 10, -17}, {120, 13, -22},
      {192, 7, -19},  {192, 10, -27}, {96, 14, -19},  {144, 14, -28},
  };
  for (const auto& F : Faelle) {
    SCOPED_TRACE(testing::Message() << F.Punkte << " pt at " << F.Dpi << " dpi");
    EXPECT_EQ(HoeheBei(F.Punkte, F.Dpi), F.Hoehe);
    EXPECT_EQ(PunkteAus(F.Hoehe, F.Dpi), F.Punkte);
  }
}

// MulDiv's rounding (the rows: MalDurchFaelle.h, which the test under Wine holds MulDiv to).
TEST(Schriftgrad, RoundsAsMulDivDoes) {
  for (const auto& F : maldurch::Faelle) {
    EXPECT_EQ(MalDurch(F.Wert, F.Mal, F.Durch), F.Ergebnis) << F.Wert << " * " << F.Mal << " / " << F.Durch;
  }
}

// A size of 2147483647 points from the registry makes a height of one pixel, as MulDiv's -1 made
// it, not one that wrapped round to a giant.
TEST(Schriftgrad, ASizeBeyondAnyHeightGivesOnePixel) {
  EXPECT_EQ(HoeheBei(std::numeric_limits<int>::max(), 120), 1);
  EXPECT_EQ(HoeheBei(std::numeric_limits<int>::max(), 96), 1);
  // A "FontSize" of dword 0xA0000000 makes exactly INT_MIN at 96 dpi.
  EXPECT_EQ(HoeheBei(-1610612736, 96), 1);
}

// What the font dialog hands back, read as the points the user chose. Its point size decides
// where it has one, even when the height came from another DPI than ours; without one the height
// at our DPI does.
TEST(Schriftgrad, TheFontDialogsChoiceIsItsPointSize) {
  const struct {
    int Hoehe, Dpi, Zehntel, Punkte;
  } Faelle[] = {
      // Heights made at 96 dpi, read at 120: the height alone would say 5, 8 and 11 points.
      {HoeheBei(7, 96), 120, 70, 7},
      {HoeheBei(10, 96), 120, 100, 10},
      {HoeheBei(14, 96), 120, 140, 14},
      // Made at 120, read at 96: the height alone would say 9 and 17.
      {HoeheBei(7, 120), 96, 70, 7},
      {HoeheBei(13, 120), 96, 130, 13},
      // Typed tenths: halves up.
      {HoeheBei(11, 120), 120, 105, 11},
      {HoeheBei(10, 120), 120, 104, 10},
      {HoeheBei(19, 120), 120, 190, 19},
      // No point size: the height at our DPI.
      {HoeheBei(10, 120), 120, 0, 10},
      {HoeheBei(13, 120), 120, 0, 13},
      {HoeheBei(7, 192), 192, 0, 7},
      {HoeheBei(14, 96), 96, -10, 14},
  };
  for (const auto& F : Faelle) {
    EXPECT_EQ(GewaehltePunkte(F.Hoehe, F.Dpi, F.Zehntel), F.Punkte)
        << "height " << F.Hoehe << " at " << F.Dpi << " dpi, " << F.Zehntel << " tenths";
  }
}

}  // namespace
