// Datei, Speichern unter: the Save As dialog and the error box; the write is utils/SicherSpeichern.
#include "haupt/Ansage.h"
#include "haupt/Haupt.h"
#include "haupt/Speichern.h"
#include "komponenten/Nachgeladen.h"
#include "komponenten/Naht.h"
#include "komponenten/SystemError.h"
#include "utils/SicherSpeichern.h"

#include <commdlg.h>
#include <shlobj.h>

namespace {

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
  utils::TUebrig Uebrig;
  utils::TDateiOps Dateien = utils::EchteDateiOps();
  // A test makes the system refuse steps here, as it seldom does, to see what the box then says.
  DADOMAT_NAHT("Speichern.Dateien", &Dateien);
  if (const DWORD Fehler = utils::SicherSpeichern(Datei, Text, Dateien, &Uebrig)) {
    throw Exception(haupt::SpeicherFehlerText(Datei, SystemErrorText(Fehler), Uebrig.Alt, Uebrig.Neu));
  }
  // A save that worked has put the new file in the target's place: only the old one can be left.
  Ansagen(haupt::GespeichertAnsage(Datei, Uebrig.Alt));
}
