#pragma once
// The dice generator, the result line and the result log's arithmetic: window-free, so they
// are tested on the host. The main window rolls and logs with them; the statistics take the
// die's faces from here too, so there is one face count.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wuerfel {

// The faces of a die, one to six, and how often each was rolled (index 0 for a one).
constexpr std::size_t Seiten = 6;
using Augenzaehlung = std::array<std::uint64_t, Seiten>;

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

// The result area holds at most this many characters (line breaks count one each). The text
// control is given this limit and refuses a line that would pass it, before it could cut it.
constexpr std::size_t LogCapacity = 16u * 1024u * 1024u;

// What the program needs to know about the result log without asking the control: its stored
// lines (each followed by one break) and its length. Keeping the counts here makes a roll at
// line 100,000 cost what it costs at line 10; the control is never asked for its whole text.
// Lines are counted as stored, not as wrapped on screen.
// The same goes for the statistics: the faces are counted as lines come in, so asking for them
// costs the same at every length of the log.
struct LogModel {
  std::uint32_t LineCount = 0;
  std::size_t Length = 0;
  // Result lines since the header, and how often each face (index 0 for a one) was rolled.
  std::uint32_t Rolls = 0;
  Augenzaehlung Faces{};

  void Clear() { *this = LogModel{}; }
  // Counts the appended line and returns the caret position of its first character.
  std::size_t Append(std::size_t ALineLength);
  // The same for the line itself: a result line ("N.:" and its dice) also counts its faces.
  std::size_t Append(std::wstring_view ALine);
};

}  // namespace wuerfel
