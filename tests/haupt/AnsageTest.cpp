/*
 * These tests pin down, word for word, the German sentences that announce a roll, a saved file and
 * the two fixed states. The cases for rolls and plain saves sit in tables: a loop passes each
 * input to the function in haupt and compares the result with a text written out by hand. Nothing
 * is shared between the tests, so a new wording rule needs only a new row.
 */
#include "haupt/Ansage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WurfAnsage, EachNumberOfDiceIsWordedForListening) {
  const struct {
    std::uint32_t Nummer;
    std::vector<int> Wuerfel;
    const wchar_t* Erwartet;
  } Cases[] = {
      {12, {6, 1, 3, 3, 5}, L"Wurf 12: 6, 1, 3, 3, 5; Summe 18"},
      {3, {4}, L"Wurf 3: 4"},
      {1, {1, 1}, L"Wurf 1: 1, 1; Summe 2"},
      {7, {6, 6, 6}, L"Wurf 7: 6, 6, 6; Summe 18"},
      {100000, {2, 5, 1, 6}, L"Wurf 100000: 2, 5, 1, 6; Summe 14"},
      {4294967295u, {6, 6, 6, 6, 6}, L"Wurf 4294967295: 6, 6, 6, 6, 6; Summe 30"},
  };
  // The sum appears only from two dice on, so {4} ends after its number. The number 4294967295 is
  // the largest 32-bit value and would read as -1 if it passed through a signed int.
  for (const auto& c : Cases) {
    EXPECT_EQ(haupt::WurfAnsage(c.Nummer, c.Wuerfel.data(), static_cast<int>(c.Wuerfel.size())), c.Erwartet)
        << "roll " << c.Nummer;
  }
}

TEST(GespeichertAnsage, NamesTheFileWithoutItsFolder) {
  const struct {
    const wchar_t* Pfad;
    const wchar_t* Erwartet;
  } Cases[] = {
      {L"C:\\Users\\Spieler\\Documents\\Dadomat 2026-12-15.txt", L"Gespeichert: Dadomat 2026-12-15.txt"},
      {L"Z:\\tmp/abend\\Würfe.txt", L"Gespeichert: Würfe.txt"},
      {L"\\\\server\\freigabe\\Liste", L"Gespeichert: Liste"},
      {L"Liste.txt", L"Gespeichert: Liste.txt"},
  };
  // Both slash directions count as separators, even mixed in one path, and a path without a folder
  // is kept whole.
  for (const auto& c : Cases) EXPECT_EQ(haupt::GespeichertAnsage(c.Pfad), c.Erwartet);
}

// A file of the save that could not be deleted is named after the log, without its folder.
TEST(GespeichertAnsage, NamesAFileLeftBehind) {
  EXPECT_EQ(haupt::GespeichertAnsage(L"C:\\Daten\\Liste.txt", L"C:\\Daten\\~Dadomat-1-1.bak"),
            L"Gespeichert: Liste.txt; liegen geblieben: ~Dadomat-1-1.bak");
  // An empty second path means nothing was left behind, so the clause is dropped.
  EXPECT_EQ(haupt::GespeichertAnsage(L"C:\\Daten\\Liste.txt", L""), L"Gespeichert: Liste.txt");
}

TEST(Ansage, TheFixedTexts) {
  EXPECT_STREQ(haupt::NeueListeAnsage, L"Neue Liste");
  EXPECT_STREQ(haupt::KeinWurfAnsage, L"Noch kein Wurf");
}

}  // namespace
