#include "utils/SicherSpeichern.h"

#include "komponenten/Handles.h"
#include "utils/KsDateienText.h"
#include "utils/SicherSpeichernText.h"

namespace utils {

namespace {

constexpr std::size_t Stueckgroesse = 64 * 1024;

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

  DWORD AnDieStelleVon(const std::wstring& AZiel) {
    if (!MoveFileExW(FPfad.c_str(), AZiel.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return GetLastError();
    }
    FPfad.clear();
    return ERROR_SUCCESS;
  }

private:
  UniqueFileHandle FDatei;
  std::wstring FPfad;
};

}  // namespace

DWORD SicherSpeichern(const std::wstring& APfad, std::wstring_view AText) {
  // Windows refuses to move a file over a read-only one, Wine does not: asked here, a read-only
  // file is never replaced, and nothing is written before that is known.
  const DWORD Attribute = GetFileAttributesW(FuerLangePfade(APfad).c_str());
  if (Attribute != INVALID_FILE_ATTRIBUTES && (Attribute & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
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
