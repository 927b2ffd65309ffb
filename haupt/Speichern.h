#pragma once
// Saving the result log: the proposed file name, the file's bytes and the error box's text,
// window-free so they are tested on the host. The writing itself is in HauptSpeichern.
#include <cstddef>
#include <string>
#include <string_view>

namespace haupt {

// "Dadomat JJJJ-MM-TT.txt" for the given (local) date.
std::wstring VorschlagName(int AJahr, int AMonat, int ATag);

// The byte order mark that starts the file, so that every editor reads it as UTF-8.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Encodes AText from position AVon on as UTF-8 into AZiel (emptied first), each line break (CR,
// LF or CR LF) as CR LF, until AZiel holds at least AGrenze bytes or the text ends; returns the
// position to go on from (AText.size() at the end). A save thus needs one buffer of about
// AGrenze bytes besides the text, never a second copy of it. A surrogate pair is never split;
// a lone surrogate becomes U+FFFD.
std::size_t Utf8Stueck(std::wstring_view AText, std::size_t AVon, std::string& AZiel, std::size_t AGrenze);

// The whole file in one string: the byte order mark and every piece. For tests and small texts.
std::string Utf8Datei(std::wstring_view AText);

// The error box's text: the file on the first line, the system's message on the second.
std::wstring SpeicherFehlerText(const std::wstring& APfad, std::wstring_view ASystemmeldung);

// APfad as the file functions take it beyond their classic limit: an absolute drive or UNC path
// of AGrenze characters or more gets the "\\?\" prefix; anything else comes back unchanged.
std::wstring FuerLangePfade(const std::wstring& APfad, std::size_t AGrenze = 260);

}  // namespace haupt
