#pragma once
// The window-free rules of the safe write (SicherSpeichern.h): the file's bytes and the long-path
// form, tested on the host.
#include <cstddef>
#include <string>
#include <string_view>

namespace utils {

// The byte order mark that starts the file, so that every editor reads it as UTF-8.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Encodes AText from position AVon on as UTF-8 into AZiel (emptied first), each line break (CR,
// LF or CR LF) as CR LF, until AZiel holds at least AGrenze bytes or the text ends; returns the
// position to go on from (AText.size() at the end). A save thus needs one buffer of about
// AGrenze bytes besides the text, never a second copy of it. A surrogate pair is never split;
// a lone surrogate becomes U+FFFD.
std::size_t Utf8Stueck(std::wstring_view AText, std::size_t AVon, std::string& AZiel, std::size_t AGrenze);

// The file's bytes, handed to ASchreiben piece by piece in their order: the byte order mark,
// then AText in pieces of about AStueckgroesse bytes. The first piece that ASchreiben refuses
// (a result other than 0) ends the write with that result; 0 when every piece went.
template <class Schreiber>
auto Utf8Schreiben(std::wstring_view AText, std::size_t AStueckgroesse, Schreiber&& ASchreiben) {
  std::string Stueck(Utf8Bom);
  auto Fehler = ASchreiben(std::string_view(Stueck));
  for (std::size_t i = 0; !Fehler && i < AText.size();) {
    i = Utf8Stueck(AText, i, Stueck, AStueckgroesse);
    Fehler = ASchreiben(std::string_view(Stueck));
  }
  return Fehler;
}

// APfad as the file functions take it beyond their classic limit: an absolute drive or UNC path
// of AGrenze characters or more gets the "\\?\" prefix; anything else comes back unchanged.
std::wstring FuerLangePfade(const std::wstring& APfad, std::size_t AGrenze = 260);

}  // namespace utils
