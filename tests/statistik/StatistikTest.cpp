// The statistics dialog's numbers. Every expected p-value below was computed apart from this
// program, from the closed form of the chi-square tail for 5 degrees of freedom,
// erfc(sqrt(x/2)) + sqrt(2/pi) e^(-x/2) (sqrt(x) + x^1.5/3), and from Q(1,x) = e^-x,
// Q(1/2,x) = erfc(sqrt x), Q(3,x) = e^-x (1 + x + x^2/2), and written down as literals.
#include "statistik/Statistik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Anzahlen = statistik::Augenzaehlung;

// For a = 1, 0.5 and 3 the table has one x below a and one well above it; x = 0 must give the
// whole tail, 1. The tolerance is relative, since a fixed 1e-9 would check almost nothing of a
// value like 2.06e-09.
TEST(ObereGamma, MatchesClosedFormsOnBothSidesOfTheSeriesLimit) {
  const struct {
    double a, x, Q;
  } Faelle[] = {
      {1.0, 0.5, 0.6065306597126334},     {1.0, 20.0, 2.061153622438558e-09},  {0.5, 0.3, 0.4385780260809999},
      {0.5, 9.0, 2.2090496998585438e-05}, {3.0, 2.0, 0.6766764161830635},     {3.0, 10.0, 0.0027693957155115762},
      {2.5, 0.0, 1.0},
  };
  for (const auto& f : Faelle) {
    const double Q = statistik::ObereGammaRegularisiert(f.a, f.x);
    EXPECT_NEAR(Q, f.Q, f.Q * 1e-9) << "a = " << f.a << ", x = " << f.x;
  }
}

// With 5 degrees of freedom 11.0705 and 15.0863 are the usual 5 % and 1 % limits and 4.35146 is
// the median, so an error in the tail shows up at known places.
TEST(ChiQuadratP, FiveDegreesOfFreedomAgainstTheTable) {
  const struct {
    double Chi, P;
  } Faelle[] = {
      {0.0, 1.0},
      {1.0, 0.9625657732472963},
      {4.35146, 0.5000000261869119},
      {4.21, 0.5195942907852374},
      {11.0705, 0.049999955428043655},
      {15.0863, 0.009999886359602467},
      {30.0, 1.4748581038443052e-05},
      {100.0, 5.28514836094324e-20},
  };
  for (const auto& f : Faelle) {
    EXPECT_NEAR(statistik::ChiQuadratP(f.Chi, 5), f.P, f.P * 1e-9) << "chi = " << f.Chi;
  }
}

// The statistic measures the counts against an even spread. {20, 10, 10, 10, 10, 0} is 60 dice, so
// 10 are expected per face: (100 + 100) / 10 = 20. Ten times the counts gives ten times the value,
// 2.84 and 28.4. Six zeros must give 0 and p = 1, not a division by zero.
TEST(ChiQuadrat, OfSixCounts) {
  const struct {
    Anzahlen Zahlen;
    double Chi, P;
  } Faelle[] = {
      {{10, 10, 10, 10, 10, 10}, 0.0, 1.0},
      {{5, 5, 5, 5, 5, 35}, 75.0, 9.302951809402615e-15},
      {{20, 10, 10, 10, 10, 0}, 20.0, 0.0012497305630313758},
      {{17, 18, 14, 22, 15, 14}, 2.84, 0.7246366749552866},
      {{170, 180, 140, 220, 150, 140}, 28.4, 3.0397503921271075e-05},
      {{0, 0, 0, 0, 0, 0}, 0.0, 1.0},
  };
  for (const auto& f : Faelle) {
    const double Chi = statistik::ChiQuadrat(f.Zahlen);
    // Absolute here, unlike the check of p below, because a relative tolerance would shrink to
    // nothing for an expected 0.
    EXPECT_NEAR(Chi, f.Chi, 1e-9) << f.Chi;
    EXPECT_NEAR(statistik::ChiQuadratP(Chi, 5), f.P, f.P * 1e-9) << f.Chi;
  }
}

// The rows fix the edge cases: a value that rounds to zero loses its minus sign (-0.001 gives
// 0,00), a carry may add a digit (9.9951 gives 10,00), zero places leave out the comma, and
// thousands are not grouped.
TEST(Dezimal, GermanFormWithDecimalComma) {
  const struct {
    double Wert;
    int Stellen;
    const wchar_t* Text;
  } Faelle[] = {
      {0.52, 2, L"0,52"},  {4.2149, 2, L"4,21"}, {1.0, 2, L"1,00"},   {0.004, 2, L"0,00"},
      {0.005, 2, L"0,01"}, {16.66, 1, L"16,7"},  {75.0, 2, L"75,00"}, {1234567.891, 2, L"1234567,89"},
      {-0.001, 2, L"0,00"}, {-2.5, 1, L"-2,5"},  {3.0, 0, L"3"},      {9.9951, 2, L"10,00"},
  };
  for (const auto& f : Faelle) {
    EXPECT_EQ(statistik::Dezimal(f.Wert, f.Stellen), f.Text) << f.Wert;
  }
}

// Puts the counts first. The roll count is passed separately and need not match the number of
// dice.
statistik::StatistikTexte Mit(const Anzahlen& AZahlen, std::uint32_t AWuerfe) {
  return statistik::StatistikBerechnen(AWuerfe, AZahlen);
}

TEST(StatistikBerechnen, NoRollYetShowsOnlyTheNote) {
  const auto T = statistik::StatistikBerechnen(0, Anzahlen{});
  EXPECT_EQ(T.Leer, L"Noch keine Würfe.");
  EXPECT_TRUE(T.Wuerfe.empty());
  EXPECT_TRUE(T.Test.empty());
}

TEST(StatistikBerechnen, TextsOfATestedLog) {
  // 100 dice in 20 rolls; the mean is (17 + 36 + 42 + 88 + 75 + 84) / 100 = 3.42.
  const auto T = Mit({17, 18, 14, 22, 15, 14}, 20);
  EXPECT_TRUE(T.Leer.empty());
  EXPECT_EQ(T.Wuerfe, L"Würfe: 20");
  EXPECT_EQ(T.Wuerfel, L"Würfel: 100");
  const wchar_t* const Anteile[] = {L"17,0 %", L"18,0 %", L"14,0 %", L"22,0 %", L"15,0 %", L"14,0 %"};
  const wchar_t* const Zahlen[] = {L"17", L"18", L"14", L"22", L"15", L"14"};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(T.Anteil[i], Anteile[i]) << "face " << i + 1;
    EXPECT_EQ(T.Anzahl[i], Zahlen[i]) << "face " << i + 1;
  }
  // Anteile holds the share as a fraction, 22 / 100, while Anteil holds the percent text.
  EXPECT_DOUBLE_EQ(T.Anteile[3], 0.22);
  EXPECT_EQ(T.Mittelwert, L"Mittelwert: 3,42 (erwartet 3,50)");
  EXPECT_EQ(T.Test, L"Chi-Quadrat: 2,84; p = 0,72");
  EXPECT_EQ(T.Urteil, L"unauffällig");
}

// The sentence a reader hears when the dialog opens, for each of the dialog's three forms.
TEST(StatistikAnsage, TheShownTextsInTheirOrderAsOneSentence) {
  // The parts are joined with "; " and empty ones add no separator: the second row has 4 dice, too
  // few for a test, so its verdict is empty and the sentence ends with the note. Its mean is (1 +
  // 6 + 6) / 4 = 3.25.
  const struct {
    std::uint32_t Wuerfe;
    Anzahlen Zahlen;
    const wchar_t* Erwartet;
  } Faelle[] = {
      {0, {}, L"Noch keine Würfe."},
      {3, {1, 0, 2, 0, 0, 1}, L"Würfe: 3; Würfel: 4; Mittelwert: 3,25 (erwartet 3,50); Für einen Test sind es noch zu wenige Würfel."},
      {20, {17, 18, 14, 22, 15, 14},
       L"Würfe: 20; Würfel: 100; Mittelwert: 3,42 (erwartet 3,50); Chi-Quadrat: 2,84; p = 0,72; unauffällig"},
  };
  for (const auto& f : Faelle) {
    EXPECT_EQ(statistik::StatistikAnsage(Mit(f.Zahlen, f.Wuerfe)), f.Erwartet) << f.Wuerfe << " rolls";
  }
}

TEST(StatistikBerechnen, SharesAndMeanRoundHalfUpExactly) {
  // 6 dice: shares 1/6 = 16,666..%, 2/6 = 33,333..%; mean 21/6 = 3,5. 200 dice with a sum of
  // 703: 3,515 exactly, which a binary fraction would round down.
  auto T = Mit({1, 1, 1, 1, 1, 1}, 2);
  EXPECT_EQ(T.Anteil[0], L"16,7 %");
  EXPECT_EQ(T.Mittelwert, L"Mittelwert: 3,50 (erwartet 3,50)");
  // Both shares are exact ties, 6.25 % and 93.75 %, and both go up, so the shown shares may add up
  // to 100,1 %.
  T = Mit({1, 0, 0, 0, 0, 15}, 16);
  EXPECT_EQ(T.Anteil[0], L"6,3 %");
  EXPECT_EQ(T.Anteil[5], L"93,8 %");
  T = Mit({33, 33, 33, 34, 33, 34}, 40);  // sum 703
  EXPECT_EQ(T.Mittelwert, L"Mittelwert: 3,52 (erwartet 3,50)");
}

// The shown p never contradicts the verdict: just below 0,01 (0.0099435, which two decimals
// would show as 0,01), just above it (0.0100259), and below 0,001 (0.00096380). The p-values are
// those of the closed form.
TEST(StatistikBerechnen, TheTestNeedsThirtyDiceAndJudgesAtOnePercent) {
  // The first two rows are 29 and 30 dice, either side of the minimum; below it the verdict stays
  // empty. The rows near one percent have 120 dice, 302 / 20 = 15.10, and 300 dice, 754 / 50 =
  // 15.08.
  const struct {
    Anzahlen Zahlen;
    const wchar_t* Test;
    const wchar_t* Urteil;
  } Faelle[] = {
      {{5, 5, 5, 5, 5, 4}, L"Für einen Test sind es noch zu wenige Würfel.", L""},
      {{5, 5, 5, 5, 5, 5}, L"Chi-Quadrat: 0,00; p = 1,00", L"unauffällig"},
      {{20, 10, 10, 10, 10, 0}, L"Chi-Quadrat: 20,00; p = 0,001", L"auffällig"},
      {{5, 5, 5, 5, 5, 35}, L"Chi-Quadrat: 75,00; p < 0,001", L"auffällig"},
      {{7, 20, 18, 19, 28, 28}, L"Chi-Quadrat: 15,10; p = 0,009", L"auffällig"},
      {{33, 71, 48, 52, 46, 50}, L"Chi-Quadrat: 15,08; p = 0,01", L"unauffällig"},
      {{8, 7, 6, 8, 8, 23}, L"Chi-Quadrat: 20,60; p < 0,001", L"auffällig"},
  };
  for (const auto& f : Faelle) {
    const auto T = Mit(f.Zahlen, 100);
    EXPECT_EQ(T.Test, f.Test) << testing::PrintToString(f.Zahlen);
    EXPECT_EQ(T.Urteil, f.Urteil) << testing::PrintToString(f.Zahlen);
  }
}

// Both limits belong to the upper side: exactly 0.01 still gets two decimals and exactly 0.001 is
// still shown as a number. Between them the third decimal is cut off, not rounded, so 0.0095 stays
// 0,009 and nothing below 0.01 can read as 0,010.
TEST(PText, TheLinesAtOnePercentAndOneThousandth) {
  const struct {
    double P;
    const wchar_t* Text;
  } Faelle[] = {
      {1.0, L"p = 1,00"},
      {0.0149, L"p = 0,01"},
      {0.01, L"p = 0,01"},
      {std::nextafter(0.01, 0.0), L"p = 0,009"},
      {0.0095, L"p = 0,009"},
      {0.0050, L"p = 0,005"},
      {0.0019, L"p = 0,001"},
      {0.001, L"p = 0,001"},
      {std::nextafter(0.001, 0.0), L"p < 0,001"},
      {0.0, L"p < 0,001"},
  };
  for (const auto& f : Faelle) EXPECT_EQ(statistik::PText(f.P), f.Text) << f.P;
}

// The scale is the largest share, but at least 1/3, so six even shares fill half the width. A
// length is share / scale * width, cut to whole pixels: 0.2 / (1/3) * 201 = 120.6 gives 120. A
// scale of 0 gives no bar, and a share above the scale stops at the full width, 200 instead of
// 400.
TEST(Balken, ScaleIsAtLeastAThirdAndBarsAreTruncatedPixels) {
  EXPECT_DOUBLE_EQ(statistik::BalkenSkala({1 / 6.0, 1 / 6.0, 1 / 6.0, 1 / 6.0, 1 / 6.0, 1 / 6.0}), 1 / 3.0);
  EXPECT_DOUBLE_EQ(statistik::BalkenSkala({0.5, 0.1, 0.1, 0.1, 0.1, 0.1}), 0.5);
  const struct {
    double Anteil, Skala;
    int Breite, Pixel;
  } Faelle[] = {
      {1 / 6.0, 1 / 3.0, 200, 100}, {0.5, 0.5, 200, 200}, {0.0, 1 / 3.0, 200, 0},
      {0.2, 1 / 3.0, 201, 120},     {0.3, 0.0, 200, 0},   {1.0, 0.5, 200, 200},
  };
  for (const auto& f : Faelle) {
    EXPECT_EQ(statistik::BalkenPixel(f.Anteil, f.Skala, f.Breite), f.Pixel) << f.Anteil << " of " << f.Skala;
  }
}

}  // namespace

namespace {

// At 96 dpi: 16-pixel lines, columns 10, 30 and 50 wide, texts up to 180, a 75 x 25 button.
TEST(StatistikAnordnen, WorkedExampleAt96Dpi) {
  // The bars end at 124 + 200 = 324; that less the left margin of 10 is the 314 given to the
  // texts, as the widest text needs only 180. Table rows are 20 apart, so the sixth is at 56 + 5 *
  // 20 = 156. The button ends 10 before the right edge: 334 - 10 - 75 = 249.
  const auto L = statistik::StatistikAnordnen({96, 16, 10, 30, 50, 180, 75, 25, false, true});
  // Table: 10 + 10 + 8 + 30 + 8 + 50 + 8 = 124 is where the 200-pixel bars start.
  EXPECT_EQ(L.Balken[0], (statistik::Rechteck{124, 56, 200, 16}));
  EXPECT_EQ(L.Anzahl[5], (statistik::Rechteck{28, 156, 30, 16}));
  EXPECT_EQ(L.Mittelwert, (statistik::Rechteck{10, 182, 314, 16}));
  EXPECT_EQ(L.Urteil, (statistik::Rechteck{10, 222, 314, 16}));
  EXPECT_EQ(L.Button, (statistik::Rechteck{249, 248, 75, 25}));
  EXPECT_EQ(L.ClientWidth, 334);
  EXPECT_EQ(L.ClientHeight, 283);
}

TEST(StatistikAnordnen, RowsNeverOverlapAndEverythingFitsAtEveryDpi) {
  for (int Dpi : {96, 120, 144, 192}) {
    for (bool MitUrteil : {false, true}) {
      // Line height, columns, texts and button go in as pixels of the DPI under test, so they are
      // scaled before the call.
      const int Zeile = statistik::Skaliert(16, Dpi);
      const auto L = statistik::StatistikAnordnen({Dpi, Zeile, statistik::Skaliert(10, Dpi), statistik::Skaliert(30, Dpi),
                                               statistik::Skaliert(50, Dpi), statistik::Skaliert(400, Dpi),
                                               statistik::Skaliert(75, Dpi), statistik::Skaliert(25, Dpi), false, MitUrteil});
      // Must be listed from top to bottom, because the loop compares each row only with the one
      // before it. The verdict joins only when the layout was asked for one.
      std::vector<statistik::Rechteck> Zeilen = {L.Wuerfe, L.Wuerfel};
      for (const auto& R : L.Balken) Zeilen.push_back(R);
      Zeilen.push_back(L.Mittelwert);
      Zeilen.push_back(L.Test);
      if (MitUrteil) Zeilen.push_back(L.Urteil);
      Zeilen.push_back(L.Button);
      for (std::size_t i = 1; i < Zeilen.size(); ++i) {
        EXPECT_GE(Zeilen[i].Top, Zeilen[i - 1].Top + Zeilen[i - 1].Height) << Dpi << " dpi, row " << i;
      }
      for (const auto& R : Zeilen) EXPECT_LE(R.Left + R.Width, L.ClientWidth) << Dpi << " dpi";
      EXPECT_GT(L.ClientHeight, L.Button.Top + L.Button.Height) << Dpi << " dpi";
      // The text of 400 is wider than the table, 314 at 96 dpi, so this covers the case the worked
      // example does not.
      EXPECT_EQ(L.Mittelwert.Width, statistik::Skaliert(400, Dpi)) << "the widest text sets the width";
    }
  }
}

TEST(StatistikAnordnen, WithoutRollsOnlyTheNoteAndTheButton) {
  // Here the note sets the width: 10 + 100 + 10 = 120. The button sits at 120 - 10 - 75 = 35, its
  // top at 10 + 16 + 10 = 36, and the height is 36 + 25 + 10 = 71.
  const auto L = statistik::StatistikAnordnen({96, 16, 0, 0, 0, 100, 75, 25, true, false});
  EXPECT_EQ(L.Hinweis, (statistik::Rechteck{10, 10, 100, 16}));
  EXPECT_EQ(L.Button, (statistik::Rechteck{35, 36, 75, 25}));
  EXPECT_EQ(L.ClientWidth, 120);
  EXPECT_EQ(L.ClientHeight, 71);
}

}  // namespace
