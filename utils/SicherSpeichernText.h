#pragma once
// The window-free rules of the safe write (SicherSpeichern.h): the file's bytes, the long-path
// form and the order of the file calls that put the new file in the target's place, tested on
// the host.
#include <cstddef>
#include <cstdint>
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

// The system's error codes the placing step acts on (winerror.h).
namespace dateifehler {
constexpr std::uint32_t Keiner = 0;
constexpr std::uint32_t Gesperrt = 32;            // ERROR_SHARING_VIOLATION
constexpr std::uint32_t AltesBleibt = 1175;       // ERROR_UNABLE_TO_REMOVE_REPLACED
constexpr std::uint32_t NeuesBleibt = 1176;       // ERROR_UNABLE_TO_MOVE_REPLACEMENT
constexpr std::uint32_t NeuesBleibtZwei = 1177;   // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2
}  // namespace dateifehler

// The file calls of the placing step, replaceable so that every way they can fail is tried
// without a file system that fails on demand. Each call answers 0 or the system's error code.
struct TDateiOps {
  bool (*Exists)(const std::wstring& APfad);
  // ReplaceFileW: AZiel's old file goes to ASicherung, ANeu takes its name and what the user
  // set on the old one.
  std::uint32_t (*Replace)(const std::wstring& AZiel, const std::wstring& ANeu, const std::wstring& ASicherung);
  // Renames AVon to ANach, replacing a file of that name.
  std::uint32_t (*Move)(const std::wstring& AVon, const std::wstring& ANach);
  std::uint32_t (*Delete)(const std::wstring& APfad);
  std::uint64_t (*Now)();
  void (*Wait)(std::uint32_t AMillisekunden);
};

// How long a file that another program holds (a virus scanner, an indexer) is waited for, and
// how often it is asked again.
constexpr std::uint64_t Geduld = 1000;
constexpr std::uint32_t Pause = 50;

// The files of a save that still stand beside the target when the step is over, each by its
// name as the step was given it: the target's old file under its interim name, and the new file
// under its own. A name is empty when its file is gone.
struct TUebrig {
  std::wstring Alt;
  std::wstring Neu;
};

// Puts the closed file ANeu in AZiel's place: an existing target is replaced with ASicherung as
// the old file's interim name, a missing one gets ANeu by a move; a held file is waited for
// (Geduld, one deadline for the whole step). Whatever the calls answer, the target's name ends holding the old or the new file,
// and neither ANeu nor ASicherung is left; only when the system refuses every rename back does
// the new file stay under its own name rather than be deleted with nothing in the target's
// place, and the old one under ASicherung. 0, or the error of the step that failed. The new file
// and the backup are deleted within the same deadline, asked again whatever refuses it. Every
// file of the two that still stands then (a scanner holding it, or both, kept while the target's
// name is empty) is named in AUebrig, also when the save worked; AUebrig is empty when nothing is
// left.
std::uint32_t NeueDateiEinsetzen(const std::wstring& ANeu, const std::wstring& AZiel, const std::wstring& ASicherung,
                                 const TDateiOps& AOps, TUebrig* AUebrig = nullptr);

}  // namespace utils
