#include "utils/SicherSpeichern.h"

#include "komponenten/Handles.h"
#include "utils/KsDateienText.h"
#include "utils/SicherSpeichernText.h"

namespace utils {

namespace {

constexpr std::size_t Stueckgroesse = 64 * 1024;
// How long a file that another program holds (a virus scanner, an indexer) is waited for.
constexpr ULONGLONG Geduld = 1000;
constexpr DWORD Pause = 50;

// The new file until it has taken the target's place: closed, and deleted unless it got there.
class NeueDatei {
public:
  NeueDatei() = default;
  NeueDatei(const NeueDatei&) = delete;
  NeueDatei& operator=(const NeueDatei&) = delete;
  ~NeueDatei() {
    FDatei.reset();
    if (!FPfad.empty()) DeleteFileW(FPfad.c_str());
  }

  // ERROR_SUCCESS once a file of a name not yet taken is made in AOrdner.
  DWORD Anlegen(const std::wstring& AOrdner) {
    static unsigned Zaehler = 0;
    for (;;) {
      const std::wstring Pfad = FuerLangePfade(AOrdner + L"~Dadomat-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                               std::to_wstring(++Zaehler) + L".tmp");
      FDatei.reset(CreateFileW(Pfad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (FDatei) {
        FPfad = Pfad;
        return ERROR_SUCCESS;
      }
      const DWORD Fehler = GetLastError();
      if (Fehler != ERROR_FILE_EXISTS && Fehler != ERROR_ALREADY_EXISTS) return Fehler;
    }
  }

  DWORD Schreiben(std::string_view ABytes) {
    while (!ABytes.empty()) {
      DWORD Geschrieben = 0;
      if (!WriteFile(FDatei.get(), ABytes.data(), static_cast<DWORD>(ABytes.size()), &Geschrieben, nullptr)) {
        return GetLastError();
      }
      ABytes.remove_prefix(Geschrieben);
    }
    return ERROR_SUCCESS;
  }

  // Flushed and closed before the move: a file still open for writing may not be renamed, and
  // the target must never name a file whose bytes are not yet on the disk. The close is done
  // here rather than by the owner, because its failure counts too.
  DWORD Abschliessen() {
    if (!FlushFileBuffers(FDatei.get())) return GetLastError();
    if (!CloseHandle(FDatei.release())) return GetLastError();
    return ERROR_SUCCESS;
  }

  // A scanner that looks at the new file as soon as it is closed, or at the target, holds it for
  // a moment: the step is tried again for about a second before its error counts. Only errors
  // after which both files still have their own names are tried again.
  DWORD AnDieStelleVon(const std::wstring& AZiel) {
    const ULONGLONG Beginn = GetTickCount64();
    for (;;) {
      const DWORD Fehler = Ersetzen(AZiel);
      if (Fehler == ERROR_SUCCESS) FPfad.clear();
      const bool Gehalten = Fehler == ERROR_SHARING_VIOLATION || Fehler == ERROR_UNABLE_TO_REMOVE_REPLACED ||
                            Fehler == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
      if (!Gehalten || GetTickCount64() - Beginn >= Geduld) return Fehler;
      Sleep(Pause);
    }
  }

private:
  // An existing target is replaced, so that what the user set on it stays: its attributes, its
  // security descriptor, its creation time. Without one the new file is moved there.
  DWORD Ersetzen(const std::wstring& AZiel) const {
    if (GetFileAttributesW(AZiel.c_str()) == INVALID_FILE_ATTRIBUTES) {
      if (!MoveFileExW(FPfad.c_str(), AZiel.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return GetLastError();
      }
      return ERROR_SUCCESS;
    }
    // Wine's ReplaceFileW leaves an empty file of its own in the folder when the target is held
    // without leave to delete it: asked here first, it is not called while that is so.
    if (const UniqueFileHandle Probe(CreateFileW(AZiel.c_str(), DELETE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        !Probe && GetLastError() == ERROR_SHARING_VIOLATION) {
      return ERROR_SHARING_VIOLATION;
    }
    if (!ReplaceFileW(AZiel.c_str(), FPfad.c_str(), nullptr, 0, nullptr, nullptr)) return GetLastError();
    return ERROR_SUCCESS;
  }

  UniqueFileHandle FDatei;
  std::wstring FPfad;
};

}  // namespace

DWORD SicherSpeichern(const std::wstring& APfad, std::wstring_view AText) {
  // Windows refuses to put a file in the place of a read-only file or of a folder, Wine does not:
  // asked here, neither is ever replaced, and nothing is written before that is known.
  const DWORD Attribute = GetFileAttributesW(FuerLangePfade(APfad).c_str());
  if (Attribute != INVALID_FILE_ATTRIBUTES && (Attribute & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return ERROR_ACCESS_DENIED;
  }
  NeueDatei Datei;
  if (const DWORD Fehler = Datei.Anlegen(DirectoryPart(APfad))) return Fehler;
  if (const DWORD Fehler = Utf8Schreiben(AText, Stueckgroesse, [&](std::string_view AStueck) {
        return Datei.Schreiben(AStueck);
      })) {
    return Fehler;
  }
  if (const DWORD Fehler = Datei.Abschliessen()) return Fehler;
  return Datei.AnDieStelleVon(FuerLangePfade(APfad));
}

}  // namespace utils
