/*
 * Gives the answer set through HoherKontrastVorgeben while there is one, else the system's; a
 * query that fails counts as not high contrast.
 */
#include "haupt/Kontrast.h"

#include <windows.h>

namespace {

std::optional<bool> Vorgabe;

}  // namespace

namespace haupt {

bool HoherKontrast() {
  if (Vorgabe) return *Vorgabe;
  HIGHCONTRASTW Kontrast{};
  Kontrast.cbSize = sizeof Kontrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof Kontrast, &Kontrast, 0) &&
         (Kontrast.dwFlags & HCF_HIGHCONTRASTON);
}

void HoherKontrastVorgeben(std::optional<bool> AAntwort) { Vorgabe = AAntwort; }

}  // namespace haupt
