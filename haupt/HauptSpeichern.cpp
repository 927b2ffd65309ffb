// Datei, Speichern unter: the Save As dialog, the safe write and its error box.
#include "haupt/HauptSpeichern.h"

#include "haupt/Haupt.h"
#include "haupt/Speichern.h"
#include "komponenten/Handles.h"
#include "komponenten/Nachgeladen.h"
#include "utils/KsDateienText.h"

#include <commdlg.h>
#include <shlobj.h>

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
      const std::wstring Pfad = haupt::FuerLangePfade(AOrdner + L"~Dadomat-" + std::to_wstring(GetCurrentProcessId()) +
                                                      L"-" + std::to_wstring(++Zaehler) + L".tmp");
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

std::wstring DokumenteOrdner() {
  wchar_t Pfad[MAX_PATH]{};
  if (FAILED(nachgeladen::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, Pfad))) return {};
  return Pfad;
}

std::wstring HeutigerVorschlag() {
  SYSTEMTIME Heute{};
  GetLocalTime(&Heute);
  return haupt::VorschlagName(Heute.wYear, Heute.wMonth, Heute.wDay);
}

}  // namespace

namespace haupt {

DWORD SicherSpeichern(const std::wstring& APfad, std::wstring_view AText) {
  // Windows refuses to move a file over a read-only one, Wine does not: asked here, a read-only
  // file is never replaced, and nothing is written before that is known.
  const DWORD Attribute = GetFileAttributesW(FuerLangePfade(APfad).c_str());
  if (Attribute != INVALID_FILE_ATTRIBUTES && (Attribute & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
  NeueDatei Datei;
  if (const DWORD Fehler = Datei.Anlegen(utils::DirectoryPart(APfad))) return Fehler;
  std::string Stueck(Utf8Bom);
  if (const DWORD Fehler = Datei.Schreiben(Stueck)) return Fehler;
  for (std::size_t i = 0; i < AText.size();) {
    i = Utf8Stueck(AText, i, Stueck, Stueckgroesse);
    if (const DWORD Fehler = Datei.Schreiben(Stueck)) return Fehler;
  }
  if (const DWORD Fehler = Datei.Abschliessen()) return Fehler;
  return Datei.AnDieStelleVon(FuerLangePfade(APfad));
}

std::wstring Systemmeldung(DWORD AFehler) {
  wchar_t* Text = nullptr;
  const DWORD Laenge = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, AFehler, 0,
      reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
  std::wstring Meldung = Laenge ? std::wstring(Text, Laenge) : L"Fehler " + std::to_wstring(AFehler);
  LocalFree(Text);
  while (!Meldung.empty() && (Meldung.back() == L'\n' || Meldung.back() == L'\r')) Meldung.pop_back();
  return Meldung;
}

}  // namespace haupt

// The folder is the one of the last save in this run, else Documents. It goes into the file
// name field with the proposal: a folder there is taken as given, where the initial-folder
// field gives way to the folder the system remembers from earlier runs.
void TForm1::MenuDateiSpeichernClick(TObject*) {
  if (FSpeicherOrdner.empty()) FSpeicherOrdner = DokumenteOrdner();
  std::wstring Datei = FSpeicherOrdner.empty() ? HeutigerVorschlag() : FSpeicherOrdner + L'\\' + HeutigerVorschlag();
  // Room for the longest path the system takes, so a long one is not refused by the buffer.
  Datei.resize(32768, L'\0');

  OPENFILENAMEW Dialog{};
  Dialog.lStructSize = sizeof Dialog;
  Dialog.hwndOwner = Handle();
  Dialog.lpstrFilter = L"Textdateien (*.txt)\0*.txt\0Alle Dateien (*.*)\0*.*\0";
  Dialog.nFilterIndex = 1;
  Dialog.lpstrFile = Datei.data();
  Dialog.nMaxFile = static_cast<DWORD>(Datei.size());
  Dialog.lpstrTitle = L"Würfelergebnisse speichern";
  Dialog.lpstrDefExt = L"txt";
  Dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  const bool Gewaehlt = nachgeladen::GetSaveFileNameW(&Dialog) != FALSE;
  const DWORD DialogFehler = Gewaehlt ? 0 : nachgeladen::CommDlgExtendedError();
  Memo1.SetFocus();
  if (!Gewaehlt) {
    if (DialogFehler) throw Exception(L"Der Dialog zum Speichern ist fehlgeschlagen (Fehler " + std::to_wstring(DialogFehler) + L")");
    return;
  }
  Datei.resize(Datei.find(L'\0'));
  FSpeicherOrdner = Datei.substr(0, Dialog.nFileOffset > 0 ? Dialog.nFileOffset - 1u : 0u);

  const std::wstring Text = Memo1.PlainText();
  if (const DWORD Fehler = haupt::SicherSpeichern(Datei, Text)) {
    throw Exception(haupt::SpeicherFehlerText(Datei, haupt::Systemmeldung(Fehler)));
  }
}
