/*
 * Pins the dice generator's arithmetic and the log line's format. Each generator test sets State
 * directly or leaves it at zero, so the results are repeatable.
 */
#include "haupt/Wuerfel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Generator, FromZeroTenOneDieRollsGiveTheKnownSequence) {
  haupt::Generator g;
  const int expected[] = {1, 1, 6, 2, 2, 5, 2, 1, 3, 3};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(static_cast<int>(g.DrawBelow(6)) + 1, expected[i]) << "roll " << i;
  }
}

TEST(Generator, FirstStepFromZeroGivesStateOne) {
  haupt::Generator g;
  g.DrawBelow(6);
  EXPECT_EQ(g.State, 1u);
}

TEST(Generator, DrawStaysBelowRangeAtTheExtremesOfTheState) {
  const std::uint32_t states[] = {0u, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 12345u};
  for (std::uint32_t s : states) {
    haupt::Generator g{s};
    const std::uint32_t v = g.DrawBelow(6);
    EXPECT_LT(v, 6u) << "state " << s;
    // The step is taken modulo 2^32 in unsigned arithmetic: state 0 gives 1, and 0xFFFFFFFF gives
    // 4160191484.
    EXPECT_EQ(g.State, s * 134775813u + 1u) << "state " << s;
  }
}

TEST(Generator, SeedXorsBothCounterWordsWithOneDraw) {
  haupt::Generator g{5};
  haupt::Generator ref{5};
  // A twin generator in the same state supplies the draw that Seed makes itself, so the range must
  // match Seed's. The counter's words are 2 and 1, which leaves 3 ^ r.
  const std::uint32_t r = ref.DrawBelow(0x7FFFFFFFu);
  g.Seed(0x0000000100000002ull);
  EXPECT_EQ(g.State, (2u ^ 1u ^ r));
}

struct LineCase {
  std::uint32_t number;
  std::vector<int> dice;
  const wchar_t* line;
};

// Dice keep the order they were rolled in, and no space follows the last.
TEST(ResultLine, Table) {
  const LineCase cases[] = {
      {1, {4}, L"1.: 4"},
      {12, {6, 1, 3, 3, 5}, L"12.: 6 1 3 3 5"},
      {10, {1, 2, 3, 4, 5}, L"10.: 1 2 3 4 5"},
      {100000, {6}, L"100000.: 6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(haupt::ResultLine(c.number, c.dice.data(), static_cast<int>(c.dice.size())), c.line)
        << "line " << c.number;
  }
}

}  // namespace
