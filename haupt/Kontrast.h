#pragma once
// The one place that decides whether the main window follows the system's high-contrast
// colours (SPI_GETHIGHCONTRAST). Tests in the process give the answer themselves: Wine cannot
// switch the mode on, so its answer is always no.
#include <optional>

namespace haupt {

bool HoherKontrast();
// Replaces the system's answer until it is called with nothing.
void HoherKontrastVorgeben(std::optional<bool> AAntwort);

}  // namespace haupt
