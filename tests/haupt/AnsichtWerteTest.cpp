/*
 * Checks the conversions between stored numbers and font style or character set against tables of
 * expected results; only the style is also converted back.
 */
#include "haupt/AnsichtWerte.h"

#include <gtest/gtest.h>

namespace {

using haupt::SchriftStil;

struct StilCase {
  std::int32_t Bits;
  SchriftStil Stil;  // Fett, Kursiv, Unterstrichen, Durchgestrichen
};

TEST(Stilbits, SavingGivesTheStoredBits) {
  // The lowest bits run against the field order: 1 sets the second field, Kursiv, and 2 the first,
  // Fett.
  const StilCase Cases[] = {
      {0, {}},
      {1, {false, true, false, false}},
      {2, {true, false, false, false}},
      {4, {false, false, true, false}},
      {8, {false, false, false, true}},
      {7, {true, true, true, false}},
      {15, {true, true, true, true}},
  };
  for (const StilCase& C : Cases) {
    EXPECT_EQ(haupt::StilbitsAusStil(C.Stil), C.Bits) << "bits " << C.Bits;
    EXPECT_EQ(haupt::StilAusStilbits(C.Bits), C.Stil) << "bits " << C.Bits;
  }
}

TEST(Stilbits, LoadingIgnoresHigherBitsAndMinusOne) {
  // -1 gives no style although its four low bits are set; 18 is 16 + 2, so only Fett remains.
  const StilCase Cases[] = {
      {16, {}},
      {-1, {}},
      {18, {true, false, false, false}},
      {0x7FFFFFF1, {false, true, false, false}},
      // Every other negative value is just its bits.
      {-2, {true, false, true, true}},
      {INT32_MIN, {}},
  };
  // No check of saving here: the empty style saves as 0, not 16.
  for (const StilCase& C : Cases) {
    EXPECT_EQ(haupt::StilAusStilbits(C.Bits), C.Stil) << "bits " << C.Bits;
  }
}

TEST(Zeichensatz, OnlyTheLowByteCounts) {
  // -1 is no special case here: its low byte is 255, as is that of 511 (0x1FF).
  const std::pair<std::int32_t, int> Cases[] = {
      {0, 0}, {1, 1}, {204, 204}, {255, 255}, {256, 0}, {511, 255}, {-1, 255}, {-256, 0},
  };
  for (const auto& [Wert, Erwartet] : Cases) {
    EXPECT_EQ(haupt::ZeichensatzAusWert(Wert), Erwartet) << "stored " << Wert;
  }
}

}  // namespace
