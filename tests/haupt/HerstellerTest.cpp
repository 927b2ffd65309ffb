/*
 * Checks the maker's fixed texts and the handover to another format: the info text, the web and
 * mail addresses, and the five-line handover text. The info text is split into lines and checked
 * one by one, the addresses as whole strings. UebergabeInhalt's result goes through UebergabeText
 * to one string; UebergabeBytes is tested apart, on literal bytes.
 */
#include "haupt/Hersteller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// N separators give N + 1 lines, so a text ending in CR LF has an empty last line and an empty
// text gives one empty line. A lone CR or LF stays inside its line, where the info test looks for
// it.
std::vector<std::wstring> SplitCrLf(const std::wstring& Text) {
  std::vector<std::wstring> Lines;
  std::wstring::size_type Start = 0;
  for (;;) {
    const auto End = Text.find(L"\r\n", Start);
    Lines.push_back(Text.substr(Start, End == std::wstring::npos ? std::wstring::npos : End - Start));
    if (End == std::wstring::npos) return Lines;
    Start = End + 2;
  }
}

// The length is compared first because the unsigned subtraction would wrap for a Tail longer than
// S.
bool EndsWith(const std::wstring& S, const std::wstring& Tail) {
  return S.size() >= Tail.size() && S.compare(S.size() - Tail.size(), Tail.size(), Tail) == 0;
}

TEST(InfoText, ThirteenLinesWithTheToolInTheLast) {
  const std::wstring Text = haupt::InfoText(L"Werkzeug 9.9");
  const auto Lines = SplitCrLf(Text);
  // ASSERT ends the test on a wrong count, as the indexes below reach 12.
  ASSERT_EQ(Lines.size(), 13u);
  EXPECT_EQ(Lines[0], L"Dadomat V1.01");
  EXPECT_EQ(Lines[1], L"Dieses Programm simuliert 1 bis 5 Würfel.");
  EXPECT_EQ(Lines[8].rfind(L"Tel.: ", 0), 0u);
  EXPECT_EQ(Lines[9].rfind(L"Fax: ", 0), 0u);
  EXPECT_EQ(Lines[10], L"E-Mail: mail@dadomat.example");
  EXPECT_EQ(Lines[11], L"Internet: https://www.dadomat.example");
  EXPECT_EQ(Lines[12], L"Dieses Programm wurde mit Werkzeug 9.9 programmiert.");
  for (std::size_t i = 4; i < 12; ++i) EXPECT_FALSE(Lines[i].empty()) << "line " << i + 1;
  // A lone CR or LF would show as a box or a broken line in the message box.
  for (const auto& L : Lines)
    EXPECT_EQ(L.find_first_of(L"\r\n"), std::wstring::npos) << "line " << (&L - &Lines[0]) + 1;
  EXPECT_FALSE(haupt::Entwicklungswerkzeug().empty());
}

TEST(Hersteller, AddressesStayInTheReservedExampleDomain) {
  EXPECT_TRUE(EndsWith(haupt::HerstellerHomepage, L".example"));
  EXPECT_TRUE(EndsWith(haupt::HerstellerMail, L"@dadomat.example"));
  // The homepage is the site's root: the donation page is built by appending a path to it.
  const std::wstring Home = haupt::HomepageAdresse();
  // Searching from behind "://" passes over the scheme's own slashes, so a hit would begin a path.
  EXPECT_EQ(Home.find(L'/', Home.find(L"://") + 3), std::wstring::npos);
  EXPECT_EQ(haupt::SpendenAdresse(), L"https://www.dadomat.example/spenden.htm");
  EXPECT_EQ(haupt::MailAdresse(), L"mailto:mail@dadomat.example?subject=Dadomat V1.01");
}

struct FontCase {
  int Size;
  const wchar_t* Name;
  // Size, one space, name: a negative size keeps its sign, and an empty name still leaves the
  // space.
  const wchar_t* Line5;
};

TEST(Uebergabe, FiveLinesEachEndingInCrLf) {
  const FontCase Cases[] = {
      {14, L"Arial", L"14 Arial"},
      {-12, L"Courier New", L"-12 Courier New"},
      {0, L"", L"0 "},
  };
  for (const auto& C : Cases) {
    const auto Zeilen = haupt::UebergabeInhalt(L"Titel", L"C:\\P\\Dadomat.exe", C.Size, C.Name);
    const std::wstring Text = haupt::UebergabeText(Zeilen);
    EXPECT_EQ(Text, std::wstring(L"Dadomat V1.01\r\nTitel\r\nC:\\P\\Dadomat.exe\r\nDadomat\r\n") +
                        C.Line5 + L"\r\n")
        << C.Size;
  }
}

TEST(Uebergabe, ByteOrderMarkOnlyForUtf8) {
  struct Case {
    bool Utf8;
    // The mark stands in a literal of its own below: a hex escape takes every hex digit after it,
    // so \xBF would swallow "Dad".
    std::string Bytes;
  } const Cases[] = {
      {false, "Dadomat V1.01\r\n"},
      {true, "\xEF\xBB\xBF" "Dadomat V1.01\r\n"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(haupt::UebergabeBytes("Dadomat V1.01\r\n", C.Utf8), C.Bytes) << "utf8=" << C.Utf8;
  EXPECT_EQ(haupt::UebergabeBytes("", true), "\xEF\xBB\xBF");
  EXPECT_EQ(haupt::UebergabeBytes("", false), "");
}

}  // namespace
