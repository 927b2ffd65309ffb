// The saved file's proposed name and the error box's text.
#include "haupt/Speichern.h"

#include <gtest/gtest.h>

namespace {

TEST(VorschlagName, LocalDateWithLeadingZeros) {
  EXPECT_EQ(haupt::VorschlagName(2026, 12, 15), L"Dadomat 2026-12-15.txt");
  EXPECT_EQ(haupt::VorschlagName(2027, 1, 5), L"Dadomat 2027-01-05.txt");
}

TEST(SpeicherFehlerText, FileOnTheFirstLineSystemMessageOnTheSecond) {
  EXPECT_EQ(haupt::SpeicherFehlerText(L"C:\\Daten\\Wurf.txt", L"Zugriff verweigert."),
            L"Die Datei 'C:\\Daten\\Wurf.txt' konnte nicht gespeichert werden.\r\nZugriff verweigert.");
}

}  // namespace
