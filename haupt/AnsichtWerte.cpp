/*
 * Translates the four style flags to one number and back: bold with underline gives 2 + 4 = 6.
 */
#include "haupt/AnsichtWerte.h"

namespace haupt {

std::int32_t StilbitsAusStil(const SchriftStil& Stil) {
  return (Stil.Kursiv ? StilbitKursiv : 0) | (Stil.Fett ? StilbitFett : 0) |
         (Stil.Unterstrichen ? StilbitUnterstrichen : 0) |
         (Stil.Durchgestrichen ? StilbitDurchgestrichen : 0);
}

SchriftStil StilAusStilbits(std::int32_t Bits) {
  // Must come before the bit tests: -1 has every bit set and would switch on all four styles.
  if (Bits == -1) return {};
  SchriftStil Stil;
  Stil.Kursiv = (Bits & StilbitKursiv) != 0;
  Stil.Fett = (Bits & StilbitFett) != 0;
  Stil.Unterstrichen = (Bits & StilbitUnterstrichen) != 0;
  Stil.Durchgestrichen = (Bits & StilbitDurchgestrichen) != 0;
  return Stil;
}

}  // namespace haupt
