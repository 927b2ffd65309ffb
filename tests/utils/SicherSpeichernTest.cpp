// The safe write of Datei, Speichern unter against a real file system: the bytes, replacing,
// what a replace keeps and which call a save makes, the wait for a held file, and the failures
// that must leave an existing file as it was and no new file behind.
#include "utils/SicherSpeichern.h"

#include "komponenten/Handles.h"
#include "komponenten/SystemError.h"
#include "testhilfen/Win32Hilfen.h"

#include <gtest/gtest.h>

#include <sddl.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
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

// The real Replace is the system's replace with a backup, not a move over the target: the old
// bytes appear under the backup's name, which a move would never make.
TEST(SicherSpeichern, TheRealReplaceKeepsTheOldFileUnderTheBackupName) {
  ScratchDir Ordner(L"speichern");
  const std::wstring Ziel = Ordner.Path() + L"Liste.txt", Neu = Ordner.Path() + L"~neu.tmp",
                     Sicherung = Ordner.Path() + L"~alt.bak";
  ASSERT_TRUE(WriteBytes(Ziel, "alt"));
  ASSERT_TRUE(WriteBytes(Neu, "neu"));
  EXPECT_EQ(utils::EchteDateiOps().Replace(Ziel, Neu, Sicherung), 0u);
  EXPECT_EQ(ReadBytes(Ziel), "neu");
  EXPECT_EQ(ReadBytes(Sicherung), "alt") << "no backup: the replace was a move";
  EXPECT_EQ(GetFileAttributesW(Neu.c_str()), INVALID_FILE_ATTRIBUTES);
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
  // Folders of 100 characters each, created through the prefix that lifts the limit, and removed
  // again however the test ends (the scratch folder's own removal stops at MAX_PATH).
  std::wstring Tief = Ordner.Path();
  std::vector<std::wstring> Angelegt;
  struct Aufraeumen {
    std::vector<std::wstring>& Pfade;
    ~Aufraeumen() {
      for (auto Pfad = Pfade.rbegin(); Pfad != Pfade.rend(); ++Pfad) RemoveDirectoryW((L"\\\\?\\" + *Pfad).c_str());
    }
  } Weg{Angelegt};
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
  // Once more: now the file is there and is replaced.
  EXPECT_EQ(utils::SicherSpeichern(Ziel, L"1.: 6\r"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(ReadBytes(L"\\\\?\\" + Ziel), "\xEF\xBB\xBF" "1.: 6\r\n");
  EXPECT_EQ(FileNames(L"\\\\?\\" + Tief), std::vector<std::wstring>{L"Dadomat 2026-12-15.txt"});
  DeleteFileW((L"\\\\?\\" + Ziel).c_str());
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

using testhilfen::UnterWine;

// One thing a user may have set on the target: how it is set, and how it reads.
struct Eigenschaft {
  const char* Name;
  bool (*Setzen)(const std::wstring&);
  std::wstring (*Lesen)(const std::wstring&);
  // Wine 8's ReplaceFileW is known to drop it (a platform fault, reported, not mended here).
  bool WineVerliert;
};

std::wstring AttributGesetzt(const std::wstring& APfad, DWORD AAttribut) {
  const DWORD Attribute = GetFileAttributesW(APfad.c_str());
  return Attribute != INVALID_FILE_ATTRIBUTES && (Attribute & AAttribut) ? L"gesetzt" : L"nicht gesetzt";
}

std::wstring Erstellzeit(const std::wstring& APfad) {
  WIN32_FILE_ATTRIBUTE_DATA Daten{};
  if (!GetFileAttributesExW(APfad.c_str(), GetFileExInfoStandard, &Daten)) return L"?";
  return std::to_wstring(Daten.ftCreationTime.dwHighDateTime) + L":" + std::to_wstring(Daten.ftCreationTime.dwLowDateTime);
}

std::wstring Zugriffsliste(const std::wstring& APfad) {
  DWORD Groesse = 0;
  GetFileSecurityW(APfad.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &Groesse);
  std::vector<BYTE> Puffer(Groesse);
  if (Groesse == 0 || !GetFileSecurityW(APfad.c_str(), DACL_SECURITY_INFORMATION, Puffer.data(), Groesse, &Groesse)) {
    return L"?";
  }
  wchar_t* Text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(Puffer.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                            &Text, nullptr)) {
    return L"?";
  }
  std::wstring Ergebnis = Text;
  LocalFree(Text);
  return Ergebnis;
}

bool ZugriffslisteSetzen(const std::wstring& APfad) {
  // Everyone may do everything, which neither Windows nor Wine gives a new file.
  PSECURITY_DESCRIPTOR Beschreibung = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)", SDDL_REVISION_1,
                                                            &Beschreibung, nullptr)) {
    return false;
  }
  const BOOL Gesetzt = SetFileSecurityW(APfad.c_str(), DACL_SECURITY_INFORMATION, Beschreibung);
  LocalFree(Beschreibung);
  return Gesetzt != FALSE;
}

bool ErstellzeitSetzen(const std::wstring& APfad) {
  const UniqueFileHandle Datei(CreateFileW(APfad.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const FILETIME Neujahr2001{0x3A0CE800u, 0x01C07385u};  // 2001-01-01 00:00 UTC
  return Datei && SetFileTime(Datei.get(), &Neujahr2001, nullptr, nullptr);
}

const Eigenschaft Eigenschaften[] = {
    {"hidden attribute", [](const std::wstring& P) { return SetFileAttributesW(P.c_str(), FILE_ATTRIBUTE_HIDDEN) != FALSE; },
     [](const std::wstring& P) { return AttributGesetzt(P, FILE_ATTRIBUTE_HIDDEN); }, true},
    {"system attribute", [](const std::wstring& P) { return SetFileAttributesW(P.c_str(), FILE_ATTRIBUTE_SYSTEM) != FALSE; },
     [](const std::wstring& P) { return AttributGesetzt(P, FILE_ATTRIBUTE_SYSTEM); }, true},
    {"not-content-indexed attribute",
     [](const std::wstring& P) { return SetFileAttributesW(P.c_str(), FILE_ATTRIBUTE_NOT_CONTENT_INDEXED) != FALSE; },
     [](const std::wstring& P) { return AttributGesetzt(P, FILE_ATTRIBUTE_NOT_CONTENT_INDEXED); }, false},
    {"archive attribute cleared", [](const std::wstring& P) { return SetFileAttributesW(P.c_str(), FILE_ATTRIBUTE_NORMAL) != FALSE; },
     [](const std::wstring& P) { return AttributGesetzt(P, FILE_ATTRIBUTE_ARCHIVE); }, false},
    {"creation time", ErstellzeitSetzen, Erstellzeit, true},
    {"security descriptor (DACL)", ZugriffslisteSetzen, Zugriffsliste, true},
};

// Saving over a file keeps what the user set on it. Each property is first set on the target
// and compared with a file the save makes new; where this system cannot tell the two apart, it
// cannot show whether the save keeps it, and the test says so. Wine 8 keeps none of those it
// can show: its ReplaceFileW drops the hidden and system attributes, the creation time and the
// DACL (the target gets the new file's); it does not hold the not-content-indexed attribute at
// all, and gives every file the archive attribute. Those losses are expected under Wine, as
// Wine's own tests mark theirs, so that a Wine that mends one makes this test fail and be
// updated; on Windows every property must be kept. Under Wine a move would pass here as well:
// that the save replaces is shown by the next test.
TEST(SicherSpeichern, ReplacingKeepsWhatTheUserSetOnTheFile) {
  const bool Wine = UnterWine();
  for (const Eigenschaft& E : Eigenschaften) {
    SCOPED_TRACE(E.Name);
    ScratchDir Ordner(L"speichern");
    const std::wstring Ziel = Ordner.Path() + L"eigen.txt";
    const std::wstring Frisch = Ordner.Path() + L"frisch.txt";
    ASSERT_TRUE(WriteBytes(Ziel, "alt"));
    ASSERT_TRUE(E.Setzen(Ziel));
    const std::wstring Vorher = E.Lesen(Ziel);
    // Later than the target's: a creation time taken from the new file would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(utils::SicherSpeichern(Frisch, Log), static_cast<DWORD>(ERROR_SUCCESS));
    if (Vorher == E.Lesen(Frisch)) {
      std::cout << "[ NOTE     ] " << E.Name << ": this system gives a new file the same, so it cannot show "
                << "whether a save keeps it\n";
      continue;
    }
    ASSERT_EQ(utils::SicherSpeichern(Ziel, Log), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadBytes(Ziel), LogBytes);
    const std::wstring Nachher = E.Lesen(Ziel);
    if (Wine && E.WineVerliert) {
      EXPECT_NE(Nachher, Vorher) << "Wine keeps it now: this test's list of Wine's losses is out of date";
      std::cout << "todo_wine: a save over a file does not keep its " << E.Name << " (Wine's ReplaceFileW)\n";
    } else {
      EXPECT_EQ(Nachher, Vorher);
    }
    SetFileAttributesW(Ziel.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// Which call puts the new file in place, seen through the file operations the save is given.
std::vector<std::string> gAufrufe;

TEST(SicherSpeichern, AnExistingTargetIsReplacedAndAMissingOneMovedTo) {
  static const utils::TDateiOps Echt = utils::EchteDateiOps();
  utils::TDateiOps Ops = Echt;
  Ops.Replace = [](const std::wstring& AZiel, const std::wstring& ANeu, const std::wstring& ASicherung) {
    gAufrufe.push_back("Replace");
    return Echt.Replace(AZiel, ANeu, ASicherung);
  };
  Ops.Move = [](const std::wstring& AVon, const std::wstring& ANach) {
    gAufrufe.push_back("Move");
    return Echt.Move(AVon, ANach);
  };
  ScratchDir Ordner(L"speichern");
  const std::wstring Ziel = Ordner.Path() + L"Dadomat.txt";
  for (const char* Erwartet : {"Move", "Replace"}) {
    SCOPED_TRACE(Erwartet);
    gAufrufe.clear();
    EXPECT_EQ(utils::SicherSpeichern(Ziel, Log, Ops), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(gAufrufe, std::vector<std::string>{Erwartet});
    EXPECT_EQ(ReadBytes(Ziel), LogBytes);
    EXPECT_EQ(FileNames(Ordner.Path()), std::vector<std::wstring>{L"Dadomat.txt"});
  }
}

// A target another program holds without letting it be deleted (a scanner, an editor): the save
// waits for it about a second. Let go within that time, the save goes through.
TEST(SicherSpeichern, AHeldTargetLetGoWithinTheWaitIsReplaced) {
  ScratchDir Ordner(L"speichern");
  const std::wstring Ziel = Ordner.Path() + L"offen.txt";
  ASSERT_TRUE(WriteBytes(Ziel, "alt"));
  UniqueFileHandle Gehalten(CreateFileW(Ziel.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(Gehalten);
  std::thread Loslassen([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Gehalten.reset();
  });
  const DWORD Fehler = utils::SicherSpeichern(Ziel, Log);
  Loslassen.join();
  EXPECT_EQ(Fehler, static_cast<DWORD>(ERROR_SUCCESS)) << "error " << Fehler;
  EXPECT_EQ(ReadBytes(Ziel), LogBytes);
  EXPECT_EQ(FileNames(Ordner.Path()), std::vector<std::wstring>{L"offen.txt"});
}

// A replace that fails: the target held for longer than the wait, or a folder where the file
// should go (empty, which Wine's ReplaceFileW would replace, or not). The error comes back, the
// target is as it was, and no new file is left behind.
TEST(SicherSpeichern, AFailingReplaceLeavesTheTargetAndNoNewFile) {
  {
    SCOPED_TRACE("held open");
    ScratchDir Ordner(L"speichern");
    const std::wstring Ziel = Ordner.Path() + L"offen.txt";
    ASSERT_TRUE(WriteBytes(Ziel, "alt"));
    const UniqueFileHandle Gehalten(CreateFileW(Ziel.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(Gehalten);
    const DWORD Fehler = utils::SicherSpeichern(Ziel, Log);
    EXPECT_NE(Fehler, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(SystemErrorText(Fehler).empty());
    EXPECT_EQ(ReadBytes(Ziel), "alt");
    EXPECT_EQ(FileNames(Ordner.Path()), std::vector<std::wstring>{L"offen.txt"});
  }
  for (const bool MitInhalt : {false, true}) {
    SCOPED_TRACE(MitInhalt ? "a folder with a file in it" : "an empty folder");
    ScratchDir Ordner(L"speichern");
    const std::wstring Ziel = Ordner.MakeDir(L"ordner.txt");
    if (MitInhalt) {
      ASSERT_TRUE(WriteBytes(Ziel + L"drin.txt", "drin"));
    }
    const DWORD Fehler = utils::SicherSpeichern(Ziel.substr(0, Ziel.size() - 1), Log);
    EXPECT_EQ(Fehler, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    const DWORD Attribute = GetFileAttributesW(Ziel.c_str());
    EXPECT_TRUE(Attribute != INVALID_FILE_ATTRIBUTES && (Attribute & FILE_ATTRIBUTE_DIRECTORY)) << "the folder is gone";
    if (MitInhalt) {
      EXPECT_EQ(ReadBytes(Ziel + L"drin.txt"), "drin");
    }
    EXPECT_EQ(FileNames(Ordner.Path()), std::vector<std::wstring>{L"ordner.txt"});
  }
}

}  // namespace
