#include "haupt/HauptLayout.h"

#include <gtest/gtest.h>

#include "testhilfen/GeometrieDruck.h"

namespace {

using haupt::Rechteck;

// Button text height 20 and status-bar text height 16, with their control margins 12 and 6.
TEST(SchalterBerechnen, WorkedExampleAt1000x600) {
  const auto L = haupt::SchalterBerechnen({1000, 600, 20 + 12, 16 + 6});

  EXPECT_EQ(L.StatusBar, (Rechteck{0, 578, 1000, 22}));
  const int Lefts[] = {62, 249, 436, 623, 810};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(L.Buttons[i], (Rechteck{Lefts[i], 536, 125, 32})) << "Button" << i + 1;
  }
  EXPECT_EQ(L.Memo, (Rechteck{249, 10, 499, 516}));
  // The button row ends 10 pixels above the status bar.
  EXPECT_EQ(L.Buttons[0].Top + L.Buttons[0].Height + 10, L.StatusBar.Top);
}

// Lefts worked by hand: gap g = (width − 625) div 6, truncated toward zero, then g, 2g + 125,
// and so on; the result area runs from the second button's left to the fourth's right.
struct GapCase {
  int ClientWidth;
  int Lefts[5];
  int MemoLeft;
  int MemoWidth;
};

TEST(SchalterBerechnen, GapTruncatesTowardZero) {
  const GapCase Cases[] = {
      {1000, {62, 249, 436, 623, 810}, 249, 499},  {625, {0, 125, 250, 375, 500}, 125, 375},
      {631, {1, 127, 253, 379, 505}, 127, 377},    {630, {0, 125, 250, 375, 500}, 125, 375},
      {600, {-4, 117, 238, 359, 480}, 117, 367},   {619, {-1, 123, 247, 371, 495}, 123, 373},
      {0, {-104, -83, -62, -41, -20}, -83, 167},
  };
  for (const GapCase& C : Cases) {
    const auto L = haupt::SchalterBerechnen({C.ClientWidth, 600, 32, 22});
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(L.Buttons[i].Left, C.Lefts[i]) << "client width " << C.ClientWidth << ", Button" << i + 1;
    }
    EXPECT_EQ(L.Memo.Left, C.MemoLeft) << "client width " << C.ClientWidth;
    EXPECT_EQ(L.Memo.Width, C.MemoWidth) << "client width " << C.ClientWidth;
  }
}

TEST(SchalterBerechnen, TallerFontsShrinkOnlyTheResultArea) {
  const auto Klein = haupt::SchalterBerechnen({1000, 600, 32, 22});
  const auto Gross = haupt::SchalterBerechnen({1000, 600, 52, 40});
  EXPECT_EQ(Klein.Memo.Height, 516);  // 600 − 32 − 30 − 22
  EXPECT_EQ(Gross.Memo.Height, 478);  // 600 − 52 − 30 − 40
  EXPECT_EQ(Gross.Memo.Top, 10);
  EXPECT_EQ(Gross.Buttons[4].Top, 498);
  EXPECT_EQ(Gross.StatusBar, (Rechteck{0, 560, 1000, 40}));
}

// Client 2000 × 1200, buttons 48 high, status bar 33: the button width, the top margin and the
// gaps are 125, 10 and 10 at 96 dpi, rounded as MulDiv rounds at the others.
TEST(SchalterBerechnen, FixedSizesGrowWithTheDpi) {
  struct DpiCase {
    int Dpi;
    int Breite;
    int Oben;
    int Luecke;
    int ButtonTop;
  };
  const DpiCase Cases[] = {
      {96, 125, 10, 229, 1109}, {120, 156, 13, 203, 1106}, {144, 188, 15, 176, 1104}, {192, 250, 20, 125, 1099}};
  for (const DpiCase& C : Cases) {
    const auto L = haupt::SchalterBerechnen({2000, 1200, 48, 33, C.Dpi});
    EXPECT_EQ(L.Buttons[2].Width, C.Breite) << C.Dpi << " dpi";
    EXPECT_EQ(L.Memo.Top, C.Oben) << C.Dpi << " dpi";
    EXPECT_EQ(L.Buttons[0].Left, C.Luecke) << C.Dpi << " dpi";
    // The row ends one scaled gap above the bar.
    EXPECT_EQ(L.Buttons[0].Top, C.ButtonTop) << C.Dpi << " dpi";
  }
}

struct FensterCase {
  const char* Name;
  haupt::Arbeitsbereich Bereich;
  bool Maximiert;
  haupt::Groesse Groesse;
  haupt::Position Position;
};

TEST(Fenster, SizeAndPlacementInTheWorkArea) {
  const FensterCase Cases[] = {
      {"1920x1040", {0, 0, 1920, 1040}, false, {1920, 832}, {0, 104}},
      {"1366x728", {0, 0, 1366, 728}, false, {1366, 582}, {0, 73}},
      {"taskbar on top", {0, 40, 1920, 1040}, false, {1920, 832}, {0, 144}},
      {"height 1045", {0, 0, 1920, 1045}, false, {1920, 836}, {0, 104}},
      {"height 1045 at top 30", {0, 30, 1920, 1045}, false, {1920, 836}, {0, 134}},
      {"taskbar on the left", {60, 0, 1860, 1080}, false, {1860, 864}, {60, 108}},
      {"maximised", {0, 40, 1920, 1040}, true, {1920, 832}, {0, 40}},
      {"maximised, taskbar left", {60, 0, 1860, 1080}, true, {1860, 864}, {60, 0}},
  };
  for (const FensterCase& C : Cases) {
    const haupt::Groesse G = haupt::FensterGroesse(C.Bereich);
    EXPECT_EQ(G, C.Groesse) << C.Name;
    EXPECT_EQ(haupt::FensterPosition(C.Bereich, G, C.Maximiert), C.Position) << C.Name;
  }
}

TEST(Fenster, HeightIsEightyPercentTruncatedForEveryHeight) {
  for (int H = 0; H <= 5000; ++H) {
    const long long Erwartet = static_cast<long long>(H) * 4 / 5;
    ASSERT_EQ(haupt::FensterGroesse({0, 0, 800, H}).Height, Erwartet) << "height " << H;
  }
}

TEST(Fenster, AWindowLargerThanTheWorkAreaIsCentredWithTruncation) {
  // Odd differences truncate toward zero on both sides of zero.
  EXPECT_EQ(haupt::FensterPosition({0, 0, 100, 100}, {103, 103}, false), (haupt::Position{-1, -1}));
  EXPECT_EQ(haupt::FensterPosition({0, 0, 100, 100}, {97, 97}, false), (haupt::Position{1, 1}));
}

}  // namespace
