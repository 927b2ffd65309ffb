#include "utils/SicherSpeichern.h"

#include "komponenten/Handles.h"
#include "utils/KsDateienText.h"
#include "utils/SicherSpeichernText.h"

#include <utility>

namespace utils {

namespace {

constexpr std::size_t Stueckgroesse = 64 * 1024;

static_assert(dateifehler::Gesperrt == ERROR_SHARING_VIOLATION);
static_assert(dateifehler::AltesBleibt == ERROR_UNABLE_TO_REMOVE_REPLACED);
static_assert(dateifehler::NeuesBleibt == ERROR_UNABLE_TO_MOVE_REPLACEMENT);
static_assert(dateifehler::NeuesBleibtZwei == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);

DWORD Ergebnis(BOOL AGelungen) { return AGelungen ? ERROR_SUCCESS : GetLastError(); }

// Replaced rather than moved over, so that what the user set on the target stays: its
// attributes, its security descriptor, its creation time.
std::uint32_t Ersetzen(const std::wstring& AZiel, const std::wstring& ANeu, const std::wstring& ASicherung) {
  // Wine's ReplaceFileW leaves an empty file of its own in the folder when the target is held
  // without leave to delete it: asked here first, it is not called while that is so.
  if (const UniqueFileHandle Probe(CreateFileW(AZiel.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
      !Probe && GetLastError() == ERROR_SHARING_VIOLATION) {
    return ERROR_SHARING_VIOLATION;
  }
  return Ergebnis(ReplaceFileW(AZiel.c_str(), ANeu.c_str(), ASicherung.c_str(), 0, nullptr, nullptr));
}

// The new file until it is handed to the placing step: closed, and deleted unless handed over.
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

  // The file is the caller's from here on; it no longer deletes it.
  std::wstring Uebergeben() { return std::exchange(FPfad, std::wstring()); }

  // The name the target's old file has while the new one takes its place: unused, beside the
  // new file's.
  std::wstring Sicherungsname() const {
    const std::wstring Stamm = FPfad.substr(0, FPfad.size() - 4);
    for (unsigned n = 0;; ++n) {
      const std::wstring Pfad = Stamm + (n ? L"-" + std::to_wstring(n) : L"") + L".bak";
      if (GetFileAttributesW(Pfad.c_str()) == INVALID_FILE_ATTRIBUTES) return Pfad;
    }
  }

private:
  UniqueFileHandle FDatei;
  std::wstring FPfad;
};

}  // namespace

TDateiOps EchteDateiOps() {
  TDateiOps Ops{};
  Ops.Exists = [](const std::wstring& APfad) { return GetFileAttributesW(APfad.c_str()) != INVALID_FILE_ATTRIBUTES; };
  Ops.Replace = Ersetzen;
  Ops.Move = [](const std::wstring& AVon, const std::wstring& ANach) -> std::uint32_t {
    return Ergebnis(MoveFileExW(AVon.c_str(), ANach.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  };
  Ops.Delete = [](const std::wstring& APfad) -> std::uint32_t { return Ergebnis(DeleteFileW(APfad.c_str())); };
  Ops.Now = [] { return static_cast<std::uint64_t>(GetTickCount64()); };
  Ops.Wait = [](std::uint32_t AMillisekunden) { Sleep(AMillisekunden); };
  return Ops;
}

DWORD SicherSpeichern(const std::wstring& APfad, std::wstring_view AText, TUebrig* AUebrig) {
  return SicherSpeichern(APfad, AText, EchteDateiOps(), AUebrig);
}

DWORD SicherSpeichern(const std::wstring& APfad, std::wstring_view AText, const TDateiOps& AOps,
                      TUebrig* AUebrig) {
  if (AUebrig) *AUebrig = {};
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
  const std::wstring Sicherung = Datei.Sicherungsname();
  return NeueDateiEinsetzen(Datei.Uebergeben(), FuerLangePfade(APfad), Sicherung, AOps, AUebrig);
}

}  // namespace utils
