#pragma once
// Datei, Speichern unter: the proposed file name and the error box's text, window-free so they
// are tested on the host. The writing itself is utils/SicherSpeichern.
#include <string>
#include <string_view>

namespace haupt {

// "Dadomat JJJJ-MM-TT.txt" for the given (local) date.
std::wstring VorschlagName(int AJahr, int AMonat, int ATag);

// The error box's text: the file on the first line, the system's message (SystemErrorText,
// already without its line break) on the second; when files of the failed save stand beside the
// target (a save whose every rename was refused leaves the old file only under its interim
// name), a third line names them the way the announcement names a file left, each with what it
// holds, so that the user finds the log:
// "Liegen geblieben: ~Dadomat-1-1.bak (die alte Datei), ~Dadomat-1-1.tmp (die neue Datei)".
// AAlt and ANeu are paths, either may be empty. There is no form without them: a caller must
// say what is left.
std::wstring SpeicherFehlerText(const std::wstring& APfad, std::wstring_view ASystemmeldung, std::wstring_view AAlt,
                                std::wstring_view ANeu);

// APfad's last part, the file's name: the files a save leaves lie in the target's folder, and
// the folder would only hold the reader up.
std::wstring OhneOrdner(std::wstring_view APfad);

}  // namespace haupt
