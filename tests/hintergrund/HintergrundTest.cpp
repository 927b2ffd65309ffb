/*
 * Checks the arithmetic of the colour dialog without opening a window. Plain numbers and strings
 * go in, and the results are compared with values written out here, so the outcome depends on no
 * font, screen or DPI. The table tests fix the names and colours by index, the clamping test the
 * fallback for a bad index, and the remaining ones the choice of a caption, the layout and the
 * position on the screen.
 */
#include "hintergrund/Farbtabelle.h"
#include "hintergrund/HintergrundLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "testhilfen/GeometrieDruck.h"

namespace {

using namespace hintergrund;

struct FarbCase {
  int Nr;
  const wchar_t* Name;
  TColor Wert;  // 0x00BBGGRR
};

TEST(Farbtabelle, NamesAndValuesInTableOrder) {
  const FarbCase Cases[] = {
      {0, L"Schwarz", 0x000000},     {1, L"Weiß", 0xFFFFFF},       {2, L"Gelb", 0x00FFFF},
      {3, L"Blau", 0xFF0000},        {4, L"Marineblau", 0x800000}, {5, L"Himmelblau", 0xF0CAA6},
      {6, L"Blaugrün", 0x808000},    {7, L"Grün", 0x008000},       {8, L"Minzgrün", 0xC0DCC0},
      {9, L"Gelbgrün", 0x00FF00},    {10, L"Olivgrün", 0x008080},  {11, L"Grau", 0x808080},
      {12, L"Dunkelgrau", 0x808080}, {13, L"Hellgrau", 0xC0C0C0},  {14, L"Rot", 0x0000FF},
      {15, L"Purpur", 0x800080},     {16, L"Lila", 0xFF00FF},      {17, L"Silber", 0xC0C0C0},
      {18, L"Braun", 0x000080},
  };
  // Asserted, not just expected: the loop indexes both tables by Nr up to 18, so a shorter table
  // has to end the test here.
  ASSERT_EQ(std::size(Cases), static_cast<size_t>(HintergrundAnzahl));
  for (const FarbCase& C : Cases) {
    EXPECT_EQ(std::wstring(HintergrundNamen[C.Nr]), C.Name) << "entry " << C.Nr;
    EXPECT_EQ(HintergrundFarben[C.Nr], C.Wert) << "entry " << C.Nr;
  }
}

TEST(Farbtabelle, TwoPairsShareAColourSoSeventeenAreDistinct) {
  EXPECT_EQ(HintergrundFarben[11], HintergrundFarben[12]);
  EXPECT_EQ(HintergrundFarben[13], HintergrundFarben[17]);
  // 19 entries less the two repeated colours (11 and 12, 13 and 17) leave 17.
  EXPECT_EQ(std::set<TColor>(std::begin(HintergrundFarben), std::end(HintergrundFarben)).size(), 17u);
}

// A number past the end goes to 0, not to the nearest valid entry: 19 gives 0, while 18 stays 18.
TEST(Farbtabelle, ClampingSendsEverythingOutsideToBlack) {
  const std::pair<int, int> Cases[] = {{-1, 0}, {19, 0}, {1000, 0}, {-5, 0}, {INT_MIN, 0},
                                       {0, 0},  {1, 1},  {18, 18}};
  for (const auto& [Nr, Erwartet] : Cases) {
    EXPECT_EQ(HintergrundNrBegrenzt(Nr), Erwartet) << "entry " << Nr;
  }
}

struct BeschriftungCase {
  const char* Name;
  std::vector<std::wstring> Beschriftungen;
  std::wstring Breiteste;
};

// No font is passed, so length cannot mean pixels: "Ja" and "Ne" tie with two characters each. An
// empty list yields an empty string.
TEST(BreitesteBeschriftung, LongestWinsAndTheEarlierKeepsATie) {
  const BeschriftungCase Cases[] = {
      {"dialog captions", {L"OK", L"Abbrechen"}, L"Abbrechen"},
      {"longest first", {L"Abbrechen", L"OK"}, L"Abbrechen"},
      {"tie", {L"Ja", L"Ne"}, L"Ja"},
      {"none", {}, L""},
      {"only empty", {L""}, L""},
  };
  for (const BeschriftungCase& C : Cases) {
    EXPECT_EQ(BreitesteBeschriftung(C.Beschriftungen), C.Breiteste) << C.Name;
  }
}

TEST(DialogBerechnen, WorkedExample) {
  // Margin 10, buttons 110 wide, text height 16 for both the buttons (+12) and the list.
  const DialogLage L = DialogBerechnen({10, 110, 16 + 12, 16});
  // Across: 10 + 110 + 10 puts the second button at 130, and 3 * 10 + 2 * 110 makes the client 250
  // wide. Down: the list takes 20 * 16 = 320, the buttons start at 10 + 320 + 10 = 340, and 340 +
  // 28 + 10 gives 378.
  EXPECT_EQ(L.Button1, (Rechteck{10, 340, 110, 28}));
  EXPECT_EQ(L.Button2, (Rechteck{130, 340, 110, 28}));
  EXPECT_EQ(L.ListBox, (Rechteck{10, 10, 230, 320}));
  EXPECT_EQ(L.ClientWidth, 250);
  EXPECT_EQ(L.ClientHeight, 378);
}

// Buttons 90 wide and 30 high, list text 18 high: width 3 margins + 2 buttons, height 3 margins
// + 20 lines + a button.
TEST(DialogBerechnen, MarginSurroundsEverything) {
  const struct {
    int Rand, Breite, Hoehe;
  } Faelle[] = {{0, 180, 390}, {1, 183, 393}, {10, 210, 420}, {25, 255, 465}};
  for (const auto& F : Faelle) {
    const DialogLage L = DialogBerechnen({F.Rand, 90, 30, 18});
    EXPECT_EQ(L.ClientWidth, F.Breite) << "margin " << F.Rand;
    EXPECT_EQ(L.ClientHeight, F.Hoehe) << "margin " << F.Rand;
    EXPECT_EQ(L.ListBox, (Rechteck{F.Rand, F.Rand, F.Breite - 2 * F.Rand, 360})) << "margin " << F.Rand;
    // The right margin must close the width exactly: with 25, the button starts at 140, and 140 +
    // 90 + 25 = 255.
    EXPECT_EQ(L.Button2.Left + L.Button2.Width + F.Rand, F.Breite) << "margin " << F.Rand;
  }
}

struct PlatzCase {
  const char* Name;
  Groesse Bildschirm;
  Groesse Dialog;
  Position Erwartet;
};

// Half the difference, rounded down, less one, with 0 as the floor: (1080 - 407) / 2 = 336 gives
// 335. A dialog as large as the screen would land at -1 and is held at 0.
TEST(DialogPosition, CentredOnePixelUpLeftAndNeverNegative) {
  const PlatzCase Cases[] = {
      {"1920x1080", {1920, 1080}, {256, 407}, {831, 335}},
      {"exactly the screen", {800, 600}, {800, 600}, {0, 0}},
      {"one pixel smaller", {800, 600}, {798, 598}, {0, 0}},
      {"taller than the screen", {800, 600}, {200, 700}, {299, 0}},
      {"wider than the screen", {800, 600}, {900, 100}, {0, 249}},
      {"odd difference", {801, 601}, {100, 100}, {349, 249}},
  };
  for (const PlatzCase& C : Cases) {
    EXPECT_EQ(DialogPosition(C.Bildschirm, C.Dialog), C.Erwartet) << C.Name;
  }
}

}  // namespace
