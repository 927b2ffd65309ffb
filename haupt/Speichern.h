#pragma once
// Datei, Speichern unter: the proposed file name and the error box's text, window-free so they
// are tested on the host. The writing itself is utils/SicherSpeichern.
#include <string>
#include <string_view>

namespace haupt {

// "Dadomat JJJJ-MM-TT.txt" for the given (local) date.
std::wstring VorschlagName(int AJahr, int AMonat, int ATag);

// The error box's text: the file on the first line, the system's message (SystemErrorText,
// already without its line break) on the second.
std::wstring SpeicherFehlerText(const std::wstring& APfad, std::wstring_view ASystemmeldung);

}  // namespace haupt
