#include "wuerfel/Wuerfel.h"

#include <gtest/gtest.h>

#include "komponenten/LineLimit.h"

#include <array>
#include <vector>

namespace {

TEST(Generator, FromZeroTenOneDieRollsGiveTheKnownSequence) {
  wuerfel::Generator g;
  const int expected[] = {1, 1, 6, 2, 2, 5, 2, 1, 3, 3};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(static_cast<int>(g.DrawBelow(6)) + 1, expected[i]) << "roll " << i;
  }
}

TEST(Generator, FirstStepFromZeroGivesStateOne) {
  wuerfel::Generator g;
  g.DrawBelow(6);
  EXPECT_EQ(g.State, 1u);
}

// Worked by hand: state × 134775813 + 1 modulo 2^32, then the high word of state × 6.
TEST(Generator, OneStepAndItsDrawAtTheExtremesOfTheState) {
  const struct {
    std::uint32_t Before, After, Draw;
  } Cases[] = {
      {0u, 1u, 0u},
      {0xFFFFFFFFu, 0xF7F77BFCu, 5u},
      {0x80000000u, 0x80000001u, 3u},
      {0x7FFFFFFFu, 0x77F77BFCu, 2u},
      {12345u, 0x62A6551Eu, 2u},
  };
  for (const auto& c : Cases) {
    wuerfel::Generator g{c.Before};
    EXPECT_EQ(g.DrawBelow(6), c.Draw) << "state " << c.Before;
    EXPECT_EQ(g.State, c.After) << "state " << c.Before;
  }
}

// From state 5: one step gives 673879066, whose draw below 0x7FFFFFFF is 336939532; the
// counter 0x00000001_00000002 then gives 2 xor 1 xor 336939532.
TEST(Generator, SeedXorsBothCounterWordsWithOneDraw) {
  wuerfel::Generator g{5};
  g.Seed(0x0000000100000002ull);
  EXPECT_EQ(g.State, 336939535u);
}

struct LineCase {
  std::uint32_t number;
  std::vector<int> dice;
  const wchar_t* line;
};

TEST(ResultLine, Table) {
  const LineCase cases[] = {
      {1, {4}, L"1.: 4"},
      {12, {6, 1, 3, 3, 5}, L"12.: 6 1 3 3 5"},
      {10, {1, 2, 3, 4, 5}, L"10.: 1 2 3 4 5"},
      {100000, {6}, L"100000.: 6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wuerfel::ResultLine(c.number, c.dice.data(), static_cast<int>(c.dice.size())), c.line)
        << "line " << c.number;
  }
}

}  // namespace

namespace {

// A log fed the header and then rolls: the caret of each append is the sum of (length + 1)
// over every earlier line.
TEST(LogModel, CaretIsTheStartOfTheNewLineAndLinesAreCounted) {
  wuerfel::LogModel Log;
  EXPECT_EQ(Log.Append(16), 0u);  // "Gewürfelt wurde:"
  EXPECT_EQ(Log.LineCount, 1u);
  const struct {
    std::size_t Length;
    std::size_t Caret;
  } Rolls[] = {{5, 17}, {11, 23}, {14, 35}, {7, 50}};
  for (const auto& r : Rolls) {
    const std::uint32_t Number = Log.LineCount;
    EXPECT_EQ(Log.Append(r.Length), r.Caret) << "line " << Number;
    EXPECT_EQ(Log.LineCount, Number + 1) << "line " << Number;
  }
  EXPECT_EQ(Log.Length, 58u);
  Log.Clear();
  EXPECT_EQ(Log.LineCount, 0u);
  EXPECT_EQ(Log.Append(16), 0u);
}

TEST(LogCapacity, ALineFitsUpToTheCapacityAndNotOneCharacterMore) {
  const struct {
    std::size_t Length, Line, Capacity;
    bool Fits;
  } Cases[] = {
      {0, 16, 17, true},   {0, 16, 16, false},  {90, 9, 100, true},   {90, 10, 100, false},
      {100, 0, 100, false}, {101, 0, 100, false}, {wuerfel::LogCapacity - 15, 14, wuerfel::LogCapacity, true},
      {wuerfel::LogCapacity - 14, 14, wuerfel::LogCapacity, false},
  };
  for (const auto& c : Cases) {
    EXPECT_EQ(LineFits(c.Length, c.Line, c.Capacity), c.Fits) << c.Length << " + " << c.Line << " of " << c.Capacity;
  }
  EXPECT_GE(wuerfel::LogCapacity, 16'000'000u);
}

// Roll 100,000 lines: the numbers and carets stay exact far past 16 bits.
TEST(LogModel, CaretStaysExactAtLineOneHundredThousand) {
  wuerfel::LogModel Log;
  Log.Append(16);
  std::size_t Expected = 17;
  int Dice[5] = {1, 2, 3, 4, 5};
  for (std::uint32_t n = 1; n <= 100000; ++n) {
    const std::wstring Line = wuerfel::ResultLine(Log.LineCount, Dice, 5);
    ASSERT_EQ(Log.Append(Line.size()), Expected) << "line " << n;
    Expected += Line.size() + 1;
  }
  EXPECT_EQ(Log.LineCount, 100001u);
}

TEST(ResultLine, LengthIsDigitsPlusTwoPlusTwiceTheDice) {
  int Dice[5] = {6, 6, 6, 6, 6};
  for (std::uint32_t Number : {1u, 9u, 10u, 99u, 100u, 4294967295u}) {
    for (int Count = 1; Count <= 5; ++Count) {
      EXPECT_EQ(wuerfel::ResultLine(Number, Dice, Count).size(), std::to_string(Number).size() + 2 + 2 * Count)
          << Number << " with " << Count;
    }
  }
}

}  // namespace

namespace {

// The faces are counted from the lines as they come in: from state 0, one to five dice per
// roll, the counts match the dice drawn, the header counts none, and Clear starts afresh.
TEST(LogModel, CountsTheFacesOfTheAppendedLines) {
  wuerfel::Generator g;
  wuerfel::LogModel Log;
  Log.Append(std::wstring_view(L"Gewürfelt wurde:"));
  EXPECT_EQ(Log.Rolls, 0u);
  for (int Count = 1; Count <= 5; ++Count) {
    int Dice[5]{};
    for (int i = 0; i < Count; ++i) Dice[i] = static_cast<int>(g.DrawBelow(6)) + 1;
    Log.Append(wuerfel::ResultLine(Log.LineCount, Dice, Count));
  }
  // The fifteen dice from state 0, worked out apart from this program:
  // 1 | 1 6 | 2 2 5 | 2 1 3 3 | 1 3 1 6 1.
  const wuerfel::Augenzaehlung Expected = {6, 3, 3, 0, 1, 2};
  EXPECT_EQ(Log.Rolls, 5u);
  EXPECT_EQ(Log.Faces, Expected);
  EXPECT_EQ(Log.LineCount, 6u);
  EXPECT_EQ(Log.Length, 17u + 6 + 8 + 10 + 12 + 14);  // each line and its break
  Log.Clear();
  EXPECT_EQ(Log.Rolls, 0u);
  EXPECT_EQ(Log.Faces, (wuerfel::Augenzaehlung{}));
  EXPECT_EQ(Log.Length, 0u);
}

TEST(LogModel, LineNumbersAreNoFaces) {
  wuerfel::LogModel Log;
  Log.Append(std::wstring_view(L"123456.: 6 6"));
  EXPECT_EQ(Log.Faces, (wuerfel::Augenzaehlung{0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(Log.Rolls, 1u);
}

}  // namespace
