// The saved file's proposed name and the error box's text.
#include "haupt/Speichern.h"

#include <gtest/gtest.h>

namespace {

TEST(VorschlagName, LocalDateWithLeadingZeros) {
  EXPECT_EQ(haupt::VorschlagName(2026, 12, 15), L"Dadomat 2026-12-15.txt");
  EXPECT_EQ(haupt::VorschlagName(2027, 1, 5), L"Dadomat 2027-01-05.txt");
}

TEST(SpeicherFehlerText, FileOnTheFirstLineSystemMessageOnTheSecond) {
  EXPECT_EQ(haupt::SpeicherFehlerText(L"C:\\Daten\\Wurf.txt", L"Zugriff verweigert.", L"", L""),
            L"Die Datei 'C:\\Daten\\Wurf.txt' konnte nicht gespeichert werden.\r\nZugriff verweigert.");
}

// A failed save whose files stand beside the target: a third line names each by its name in the
// target's folder and says which holds what; with none left the text is the two lines above.
TEST(SpeicherFehlerText, FilesLeftBesideTheTargetAreNamedOnTheThirdLine) {
  const std::wstring Anfang =
      L"Die Datei 'C:\\Daten\\Wurf.txt' konnte nicht gespeichert werden.\r\nZugriff verweigert.";
  const struct {
    const char* Was;
    std::wstring Alt, Neu, Erwartet;
  } Faelle[] = {
      {"nothing left", L"", L"", Anfang},
      {"both left, the target's name empty", L"C:\\Daten\\~Dadomat-7-1.bak", L"C:\\Daten\\~Dadomat-7-1.tmp",
       Anfang + L"\r\nLiegen geblieben: ~Dadomat-7-1.bak (die alte Datei), ~Dadomat-7-1.tmp (die neue Datei)"},
      {"the new file only", L"", L"\\\\?\\C:\\Daten\\~Dadomat-7-1.tmp",
       Anfang + L"\r\nLiegen geblieben: ~Dadomat-7-1.tmp (die neue Datei)"},
      {"the old file only", L"C:\\Daten\\~Dadomat-7-1.bak", L"",
       Anfang + L"\r\nLiegen geblieben: ~Dadomat-7-1.bak (die alte Datei)"},
  };
  for (const auto& f : Faelle) {
    EXPECT_EQ(haupt::SpeicherFehlerText(L"C:\\Daten\\Wurf.txt", L"Zugriff verweigert.", f.Alt, f.Neu), f.Erwartet)
        << f.Was;
  }
}

}  // namespace
