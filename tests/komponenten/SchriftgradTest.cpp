// The rule between a font's point size and its pixel height, at the scales users have.
#include "komponenten/Schriftgrad.h"

#include <gtest/gtest.h>

namespace {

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

// MulDiv's rounding: to the nearest integer, halves away from zero, whatever the signs; a zero
// divisor gives -1.
TEST(Schriftgrad, RoundsAsMulDivDoes) {
  const struct {
    int Wert, Mal, Durch, Ergebnis;
  } Faelle[] = {
      {1, 1, 2, 1},   {-1, 1, 2, -1}, {3, 1, 2, 2},    {-3, 1, 2, -2}, {5, -1, 2, -3},
      {5, 1, -2, -3}, {-5, 1, -2, 3}, {7, 72, 120, 4}, {-19, 72, 96, -14}, {1, 1, 0, -1},
  };
  for (const auto& F : Faelle) {
    EXPECT_EQ(MalDurch(F.Wert, F.Mal, F.Durch), F.Ergebnis) << F.Wert << " * " << F.Mal << " / " << F.Durch;
  }
}

}  // namespace
