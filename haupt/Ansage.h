#pragma once
// What a screen reader speaks after a roll or a new list: worded for listening, not the log
// line itself ("12.: 6 1 3 3 5" reads badly aloud). Window-free, so it is tested on the host.
#include <cstdint>
#include <string>
#include <string_view>

namespace haupt {

// "Wurf 12: 6, 1, 3, 3, 5; Summe 18"; with one die there is nothing to add up: "Wurf 3: 4".
std::wstring WurfAnsage(std::uint32_t ANummer, const int* AWuerfel, int AAnzahl);

// Datei > Neu.
inline constexpr wchar_t NeueListeAnsage[] = L"Neue Liste";

// Würfel > Letzten Wurf ansagen while the log holds no roll since its header.
inline constexpr wchar_t KeinWurfAnsage[] = L"Noch kein Wurf";

// A save that worked: "Gespeichert: " and the file's name; the folder would only hold the
// listener up.
std::wstring GespeichertAnsage(std::wstring_view APfad);
// The same when a file of the save could not be deleted (a scanner held it): its name follows,
// after "; liegen geblieben: ", so that the user knows what is left beside the log.
std::wstring GespeichertAnsage(std::wstring_view APfad, std::wstring_view AUebrig);

}  // namespace haupt
