#pragma once
// What a screen reader speaks after a roll or a new list: worded for listening, not the log
// line itself ("12.: 6 1 3 3 5" reads badly aloud). Window-free, so it is tested on the host.
#include <cstdint>
#include <string>

namespace haupt {

// "Wurf 12: 6, 1, 3, 3, 5; Summe 18"; with one die there is nothing to add up: "Wurf 3: 4".
std::wstring WurfAnsage(std::uint32_t ANummer, const int* AWuerfel, int AAnzahl);

// Datei > Neu.
inline constexpr wchar_t NeueListeAnsage[] = L"Neue Liste";

}  // namespace haupt
