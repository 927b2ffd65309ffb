// The safe write's bytes and the long-path rule.
#include "utils/SicherSpeichernText.h"

#include <gtest/gtest.h>

namespace {

// The whole file as the write hands it out, pieces of AStueckgroesse bytes joined.
std::string Datei(std::wstring_view AText, std::size_t AStueckgroesse = 4096) {
  std::string Bytes;
  const int Fehler = utils::Utf8Schreiben(AText, AStueckgroesse, [&](std::string_view AStueck) {
    Bytes += AStueck;
    return 0;
  });
  EXPECT_EQ(Fehler, 0);
  return Bytes;
}

// The log as the control gives it: lines ended by CR. The file: BOM, UTF-8, CR LF.
TEST(Utf8Schreiben, ExactBytesOfAKnownLog) {
  const std::string Erwartet =
      "\xEF\xBB\xBF"
      "Gew\xC3\xBCrfelt wurde:\r\n"
      "1.: 3\r\n"
      "2.: 6 1 4\r\n";
  EXPECT_EQ(Datei(L"Gewürfelt wurde:\r1.: 3\r2.: 6 1 4\r"), Erwartet);
  EXPECT_EQ(Datei(L"Gewürfelt wurde:\r1.: 3\r2.: 6 1 4\r", 1), Erwartet);
  // The same text with LF or CR LF breaks gives the same bytes.
  EXPECT_EQ(Datei(L"Gewürfelt wurde:\r\n1.: 3\n2.: 6 1 4\r\n"), Erwartet);
  EXPECT_EQ(Datei(L""), "\xEF\xBB\xBF");
}

// A piece the writer refuses ends the write: nothing after it is handed out.
TEST(Utf8Schreiben, StopsAtTheFirstRefusedPiece) {
  int Stuecke = 0;
  const int Fehler = utils::Utf8Schreiben(L"abcdef", 2, [&](std::string_view) { return ++Stuecke == 2 ? 112 : 0; });
  EXPECT_EQ(Fehler, 112);
  EXPECT_EQ(Stuecke, 2);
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
      const std::size_t Weiter = utils::Utf8Stueck(Text, i, Stueck, Grenze);
      ASSERT_GT(Weiter, i) << "limit " << Grenze;
      EXPECT_LT(Stueck.size(), Grenze + 4) << "limit " << Grenze;
      Zusammen += Stueck;
      i = Weiter;
    }
    EXPECT_EQ(Zusammen, Ganz) << "limit " << Grenze;
  }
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
  for (const auto& f : Faelle) EXPECT_EQ(utils::FuerLangePfade(f.Pfad), f.Ergebnis) << f.Pfad.size();
  EXPECT_EQ(utils::FuerLangePfade(L"C:\\abc", 6), L"\\\\?\\C:\\abc");
  EXPECT_EQ(utils::FuerLangePfade(L"C:\\abc", 7), L"C:\\abc");
}

}  // namespace
