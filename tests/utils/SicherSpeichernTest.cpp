// The safe write of Datei, Speichern unter against a real file system: the bytes, replacing,
// and the failures that must leave an existing file as it was and no new file behind.
#include "utils/SicherSpeichern.h"

#include "komponenten/SystemError.h"
#include "utils/Win32Hilfen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testhilfen::ReadBytes;
using testhilfen::ScratchDir;
using testhilfen::FileNames;
using testhilfen::WriteBytes;

constexpr wchar_t Log[] = L"Gewürfelt wurde:\r1.: 3\r2.: 6 1 4\r";
const std::string LogBytes = "\xEF\xBB\xBFGew\xC3\xBCrfelt wurde:\r\n1.: 3\r\n2.: 6 1 4\r\n";

TEST(SicherSpeichern, WritesTheExactBytesAndLeavesNothingElse) {
  ScratchDir Ordner(L"speichern");
  const std::wstring Ziel = Ordner.Path() + L"Dadomat 2026-12-15.txt";
  EXPECT_EQ(utils::SicherSpeichern(Ziel, Log), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadBytes(Ziel), LogBytes);
  EXPECT_EQ(FileNames(Ordner.Path()), std::vector<std::wstring>{L"Dadomat 2026-12-15.txt"});
}

TEST(SicherSpeichern, ReplacesAnExistingFile) {
  ScratchDir Ordner(L"speichern");
  const std::wstring Ziel = Ordner.Path() + L"alt.txt";
  ASSERT_TRUE(WriteBytes(Ziel, std::string(100000, 'x')));
  EXPECT_EQ(utils::SicherSpeichern(Ziel, Log), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadBytes(Ziel), LogBytes);
  EXPECT_EQ(FileNames(Ordner.Path()).size(), 1u);
}

TEST(SicherSpeichern, AReadOnlyTargetStaysAsItWas) {
  ScratchDir Ordner(L"speichern");
  const std::wstring Ziel = Ordner.Path() + L"schreibgeschuetzt.txt";
  ASSERT_TRUE(WriteBytes(Ziel, "alt"));
  ASSERT_TRUE(SetFileAttributesW(Ziel.c_str(), FILE_ATTRIBUTE_READONLY));
  const DWORD Fehler = utils::SicherSpeichern(Ziel, Log);
  EXPECT_EQ(Fehler, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadBytes(Ziel), "alt");
  EXPECT_EQ(FileNames(Ordner.Path()), std::vector<std::wstring>{L"schreibgeschuetzt.txt"});
  EXPECT_FALSE(SystemErrorText(Fehler).empty());
  SetFileAttributesW(Ziel.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SicherSpeichern, AFolderThatIsGoneIsAnError) {
  ScratchDir Ordner(L"speichern");
  const std::wstring Weg = Ordner.MakeDir(L"weg");
  ASSERT_TRUE(RemoveDirectoryW(Weg.c_str()));
  const DWORD Fehler = utils::SicherSpeichern(Weg + L"a.txt", Log);
  EXPECT_EQ(Fehler, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  const std::wstring Meldung = SystemErrorText(Fehler);
  EXPECT_FALSE(Meldung.empty());
  EXPECT_NE(Meldung.back(), L'\n');
  EXPECT_TRUE(FileNames(Ordner.Path()).empty());
}

TEST(SicherSpeichern, AFullPathLongerThanMaxPath) {
  ScratchDir Ordner(L"speichern");
  // Folders of 100 characters each, created through the prefix that lifts the limit.
  std::wstring Tief = Ordner.Path();
  std::vector<std::wstring> Angelegt;
  while (Tief.size() < 300) {
    Tief += std::wstring(100, L'd') + L"\\";
    if (!CreateDirectoryW((L"\\\\?\\" + Tief).c_str(), nullptr)) {
      GTEST_SKIP() << "the system makes no folder beyond MAX_PATH here: error " << GetLastError();
    }
    Angelegt.push_back(Tief);
  }
  const std::wstring Ziel = Tief + L"Dadomat 2026-12-15.txt";
  ASSERT_GT(Ziel.size(), static_cast<std::size_t>(MAX_PATH));
  EXPECT_EQ(utils::SicherSpeichern(Ziel, Log), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadBytes(L"\\\\?\\" + Ziel), LogBytes);
  DeleteFileW((L"\\\\?\\" + Ziel).c_str());
  for (auto Ordnerpfad = Angelegt.rbegin(); Ordnerpfad != Angelegt.rend(); ++Ordnerpfad) {
    RemoveDirectoryW((L"\\\\?\\" + *Ordnerpfad).c_str());
  }
}

TEST(SicherSpeichern, AHundredThousandLinesComeOutWhole) {
  ScratchDir Ordner(L"speichern");
  std::wstring Text = L"Gewürfelt wurde:\r";
  std::string Erwartet = "\xEF\xBB\xBFGew\xC3\xBCrfelt wurde:\r\n";
  for (int n = 1; n <= 100000; ++n) {
    const std::string Zeile = std::to_string(n) + ".: 6 1 3 3 5";
    Text += std::wstring(Zeile.begin(), Zeile.end()) + L'\r';
    Erwartet += Zeile + "\r\n";
  }
  const std::wstring Ziel = Ordner.Path() + L"gross.txt";
  EXPECT_EQ(utils::SicherSpeichern(Ziel, Text), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(ReadBytes(Ziel) == Erwartet);
}

// With 16-bit characters a text may hold half a surrogate pair; it becomes U+FFFD, never a
// byte sequence that is no UTF-8.
TEST(SicherSpeichern, LoneSurrogatesBecomeReplacementCharacters) {
  ScratchDir Ordner(L"speichern");
  const std::wstring Ziel = Ordner.Path() + L"halb.txt";
  const wchar_t Text[] = {0xD800, L'a', 0xDC00, 0xD83C, 0xDFB2, L'\r', 0};
  EXPECT_EQ(utils::SicherSpeichern(Ziel, Text), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadBytes(Ziel), "\xEF\xBB\xBF\xEF\xBF\xBD" "a\xEF\xBF\xBD\xF0\x9F\x8E\xB2\r\n");
}

}  // namespace
