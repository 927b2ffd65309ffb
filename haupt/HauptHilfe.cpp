// The Help menu of the main window: information box, the maker's web pages and mail form, the
// change history and the hand-off to the updater.
#include "haupt/HauptHilfe.h"

#include "haupt/Haupt.h"
#include "utils/KsDateien.h"

namespace {

constexpr wchar_t HistoryDatei[] = L"History.txt";
constexpr wchar_t ErneuererDatei[] = L"Erneuerer.exe";

std::wstring ProgrammVerzeichnis() { return utils::DirectoryPart(utils::ProgramFileName()); }

void DerShellGeben(HWND Besitzer, const std::wstring& Adresse) {
  utils::ShellOpen(Besitzer, Adresse, L"", L"", L"open", SW_SHOWNORMAL);
}

}  // namespace

namespace haupt {

bool SchreibeUebergabeDatei(const std::wstring& Pfad, const UebergabeZeilen& Zeilen) {
  return utils::ReplaceFileBytes(
      Pfad, UebergabeBytes(utils::ToAnsi(UebergabeText(Zeilen)), utils::AnsiCodePageIsUtf8()));
}

}  // namespace haupt

// Runs as the menu opens, so the items follow files added or removed while the program runs.
void TForm1::MenuHilfeClick(TObject*) {
  const std::wstring Verzeichnis = ProgrammVerzeichnis();
  MenuHilfeHistory.SetEnabled(utils::ExistsAsFile(Verzeichnis + HistoryDatei));
  MenuHilfeUpdate.SetVisible(utils::ExistsAsFile(Verzeichnis + ErneuererDatei));
}

void TForm1::MenuHilfeInfoClick(TObject*) {
  MessageBoxW(Handle(), haupt::InfoText(haupt::Entwicklungswerkzeug()).c_str(), L"Informationen",
              MB_OK | MB_ICONINFORMATION);
}

void TForm1::MenuHilfeHomepageClick(TObject*) { DerShellGeben(Handle(), haupt::HomepageAdresse()); }

// The updater is started only once its file is written: it reads the file at once.
void TForm1::MenuHilfeUpdateClick(TObject*) {
  const std::wstring Pfad = utils::GetTempDir() + haupt::UebergabeDateiName;
  const auto Zeilen = haupt::UebergabeInhalt(Caption(), utils::ProgramFileName(), AktuelleSchrift->Size(),
                                             AktuelleSchrift->Name());
  if (!haupt::SchreibeUebergabeDatei(Pfad, Zeilen)) {
    const std::wstring Text = L"Es ist ein Fehler beim Aktualisieren aufgetreten!\r\nDie Datei \"" + Pfad +
                              L"\" konnte nicht gespeichert werden.";
    MessageBoxW(Handle(), Text.c_str(), L"Fehler", MB_OK | MB_ICONERROR);
    return;
  }
  utils::ShellOpen(Handle(), ProgrammVerzeichnis() + ErneuererDatei, haupt::UebergabeDateiName, L"", L"open",
                   SW_SHOWNORMAL);
}

void TForm1::MenuHilfeHistoryClick(TObject*) { utils::ShowTextFile(ProgrammVerzeichnis() + HistoryDatei, false); }

void TForm1::MenuHilfeMailClick(TObject*) { DerShellGeben(Handle(), haupt::MailAdresse()); }

void TForm1::MenuHilfeSpendenClick(TObject*) { DerShellGeben(Handle(), haupt::SpendenAdresse()); }
