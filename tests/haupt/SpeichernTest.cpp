// The saved file's name, bytes and error text, and the long-path rule.
#include "haupt/Speichern.h"

#include <gtest/gtest.h>

namespace {

TEST(VorschlagName, LocalDateWithLeadingZeros) {
  EXPECT_EQ(haupt::VorschlagName(2026, 12, 15), L"Dadomat 2026-12-15.txt");
  EXPECT_EQ(haupt::VorschlagName(2027, 1, 5), L"Dadomat 2027-01-05.txt");
}

// The log as the control gives it: lines ended by CR. The file: BOM, UTF-8, CR LF.
TEST(Utf8Datei, ExactBytesOfAKnownLog) {
  const std::string Erwartet =
      "\xEF\xBB\xBF"
      "Gew\xC3\xBCrfelt wurde:\r\n"
      "1.: 3\r\n"
      "2.: 6 1 4\r\n";
  EXPECT_EQ(haupt::Utf8Datei(L"Gewürfelt wurde:\r1.: 3\r2.: 6 1 4\r"), Erwartet);
  // The same text with LF or CR LF breaks gives the same bytes.
  EXPECT_EQ(haupt::Utf8Datei(L"Gewürfelt wurde:\r\n1.: 3\n2.: 6 1 4\r\n"), Erwartet);
  EXPECT_EQ(haupt::Utf8Datei(L""), "\xEF\xBB\xBF");
}

TEST(Utf8Stueck, PiecesJoinToTheWholeAtEveryLimit) {
  // A euro sign (3 bytes), a surrogate pair (U+1F3B2, 4 bytes), a CR LF pair and umlauts.
  std::wstring Text = L"\u00fc\u20ac\r\nx\r";
  if constexpr (sizeof(wchar_t) == 2) {
    Text += static_cast<wchar_t>(0xD83C);
    Text += static_cast<wchar_t>(0xDFB2);
  } else {
    Text += static_cast<wchar_t>(0x1F3B2);
  }
  Text += L"\u00df";
  const std::string Ganz = "\xC3\xBC\xE2\x82\xAC\r\nx\r\n\xF0\x9F\x8E\xB2\xC3\x9F";
  for (std::size_t Grenze = 1; Grenze <= 20; ++Grenze) {
    std::string Zusammen, Stueck;
    for (std::size_t i = 0; i < Text.size();) {
      const std::size_t Weiter = haupt::Utf8Stueck(Text, i, Stueck, Grenze);
      ASSERT_GT(Weiter, i) << "limit " << Grenze;
      EXPECT_LT(Stueck.size(), Grenze + 4) << "limit " << Grenze;
      Zusammen += Stueck;
      i = Weiter;
    }
    EXPECT_EQ(Zusammen, Ganz) << "limit " << Grenze;
  }
}

TEST(SpeicherFehlerText, FileOnTheFirstLineSystemMessageOnTheSecond) {
  EXPECT_EQ(haupt::SpeicherFehlerText(L"C:\\Daten\\Wurf.txt", L"Zugriff verweigert.\r\n"),
            L"Die Datei 'C:\\Daten\\Wurf.txt' konnte nicht gespeichert werden.\r\nZugriff verweigert.");
}

TEST(FuerLangePfade, OnlyLongAbsolutePathsGetThePrefix) {
  const std::wstring Lang(300, L'a');
  const struct {
    std::wstring Pfad, Ergebnis;
  } Faelle[] = {
      {L"C:\\kurz.txt", L"C:\\kurz.txt"},
      {L"C:\\" + Lang, L"\\\\?\\C:\\" + Lang},
      {L"\\\\server\\teil\\" + Lang, L"\\\\?\\UNC\\server\\teil\\" + Lang},
      {L"\\\\?\\C:\\" + Lang, L"\\\\?\\C:\\" + Lang},
      {L"relativ\\" + Lang, L"relativ\\" + Lang},
  };
  for (const auto& f : Faelle) EXPECT_EQ(haupt::FuerLangePfade(f.Pfad), f.Ergebnis) << f.Pfad.size();
  EXPECT_EQ(haupt::FuerLangePfade(L"C:\\abc", 6), L"\\\\?\\C:\\abc");
  EXPECT_EQ(haupt::FuerLangePfade(L"C:\\abc", 7), L"C:\\abc");
}

}  // namespace
