#include "wuerfel/Wuerfel.h"

namespace wuerfel {

std::uint32_t Generator::DrawBelow(std::uint32_t Range) {
  State = State * 134775813u + 1u;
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

}  // namespace wuerfel

namespace wuerfel {

std::size_t LogModel::Append(std::size_t ALineLength) {
  ++LineCount;
  Length += ALineLength + 1;
  return Length - ALineLength - 1;
}

// The line is read back rather than handed the dice, so the counts are those of the line that
// the log shows, whoever built it.
std::size_t LogModel::Append(std::wstring_view ALine) {
  if (const auto Mark = ALine.find(L".:"); Mark != std::wstring_view::npos) {
    ++Rolls;
    for (const wchar_t Character : ALine.substr(Mark + 2)) {
      const auto Auge = static_cast<std::size_t>(Character - L'1');
      if (Character >= L'1' && Auge < Seiten) ++Faces[Auge];
    }
  }
  return Append(ALine.size());
}

}  // namespace wuerfel
