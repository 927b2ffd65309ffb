#pragma once
// The dice generator and the result line: window-free, so they are tested on the host.
#include <cstdint>
#include <string>

namespace haupt {

// One 32-bit linear congruential generator for the whole process. Its exact sequence is part
// of the program's behaviour: from state 0, ten one-die rolls show 1 1 6 2 2 5 2 1 3 3.
struct Generator {
  std::uint32_t State = 0;

  // One step, then the high word of State * Range: 0 .. Range-1.
  std::uint32_t DrawBelow(std::uint32_t Range);
  // Mixes a clock reading into the state; Counter is the performance counter (or tick count).
  void Seed(std::uint64_t Counter);
};

// "N.:" followed by " d" for each die, no trailing blank.
std::wstring ResultLine(std::uint32_t LineNumber, const int* Dice, int Count);

}  // namespace haupt
