/*
 * Steps the generator, formats a roll's line and tracks the log's length.
 */
#include "haupt/Wuerfel.h"

namespace haupt {

std::uint32_t Generator::DrawBelow(std::uint32_t Range) {
  State = State * 134775813u + 1u;
  // Scales the state instead of taking a remainder: state 0 steps to 1, and 1 * 6 >> 32 gives 0.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(State) * Range) >> 32);
}

void Generator::Seed(std::uint64_t Counter) {
  const std::uint32_t R = DrawBelow(0x7FFFFFFFu);
  State = static_cast<std::uint32_t>(Counter) ^ static_cast<std::uint32_t>(Counter >> 32) ^ R;
}

std::wstring ResultLine(std::uint32_t LineNumber, const int* Dice, int Count) {
  std::wstring Line = std::to_wstring(LineNumber) + L".:";
  for (int i = 0; i < Count; ++i) {
    Line += L' ';
    Line += static_cast<wchar_t>(L'0' + Dice[i]);
  }
  return Line;
}

}  // namespace haupt

namespace haupt {

std::size_t LogModel::Append(std::size_t ALineLength) {
  ++LineCount;
  Length += ALineLength + 1;
  // The new line's start: at Length 6, a line of 5 returns 6 and leaves 12.
  return Length - ALineLength - 1;
}

}  // namespace haupt
