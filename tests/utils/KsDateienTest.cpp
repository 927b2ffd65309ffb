// Files and outside programs under Wine: real processes (a fake viewer that records how it was
// started), real environment variables, the real registry and file system.
#include "utils/KsDateien.h"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <thread>

#include "testhilfen/Win32Hilfen.h"
#include "komponenten/Handles.h"

namespace {

using testhilfen::FakeViewer;
using testhilfen::Narrow;
using testhilfen::ReadBytes;
using testhilfen::ReadUtf8;
using testhilfen::SameText;
using testhilfen::ScopedEnv;
using testhilfen::ScratchDir;
using testhilfen::SplitCommandLine;
using testhilfen::StartsWithText;
using testhilfen::WaitUntil;

// The value of Win32 INFINITE. A test that passes it has no limit to cut a hang short, so the
// started program must end by itself.
constexpr DWORD NoTimeOut = 0xFFFFFFFF;
// The extension and the class belong to these tests alone. ShellAssociation deletes both registry
// trees whole, so neither name may be one that a real file type uses.
constexpr wchar_t ShellExtension[] = L".dadomattest";
constexpr wchar_t ShellClass[] = L"DadomatTest.Datei";

// Every test gets its own scratch directory and log, and no fake behaviour left from another.
class Dateien : public ::testing::Test {
protected:
  // Must stay the first member: Log and the paths made by Place and TextFile are built from it.
  // Members are destroyed in reverse order, so the variables below are gone before the directory
  // is.
  ScratchDir Dir{L"ksdateien "};
  std::wstring Log = Dir.Path() + L"log.txt";
  // Child processes inherit the environment by default. That is how the log path reaches a fake
  // viewer which the tested code starts, not the test itself.
  ScopedEnv LogEnv{L"DADOMAT_FAKE_LOG", Log};
  // A null value unsets the variable, so a setting from the surrounding shell cannot change how
  // the fake behaves. Tests that need a value put another ScopedEnv on top for a limited scope.
  ScopedEnv ExitEnv{L"DADOMAT_FAKE_EXIT", nullptr};
  ScopedEnv HoldEnv{L"DADOMAT_FAKE_HOLD", nullptr};
  ScopedEnv TitleEnv{L"DADOMAT_FAKE_TITLE", nullptr};
  ScopedEnv CopyEnv{L"DADOMAT_FAKE_COPY", nullptr};

  // Puts a copy of the fake viewer at a path below Dir. The copy's own path then appears in the
  // recorded command line and tells which program was chosen. The path comes back even when the
  // copy fails, as EXPECT only records the failure.
  std::wstring Place(const std::wstring& Relative) {
    const std::wstring Target = Dir.Path() + Relative;
    // CopyFileW makes no directories, so the directory has to come first. For "bin\notepad.exe"
    // DirectoryPart gives "bin\".
    Dir.MakeDir(utils::DirectoryPart(Relative));
    EXPECT_TRUE(CopyFileW(FakeViewer().c_str(), Target.c_str(), FALSE)) << Narrow(Target);
    return Target;
  }
  std::wstring TextFile(const std::wstring& Name) {
    const std::wstring Path = Dir.Path() + Name;
    EXPECT_TRUE(testhilfen::WriteBytes(Path, "Zeile 1\r\n"));
    return Path;
  }
  // The arguments of the first recorded start, once it has been recorded.
  std::vector<std::wstring> FirstStart() {
    std::wstring Text;
    // The log is written by another process and may not exist yet when the tested call returns, so
    // it is polled. A newline shows that the first line is complete. If none comes in time, the
    // last text read is used as it is.
    WaitUntil([&] {
      Text = ReadUtf8(Log);
      return Text.find(L'\n') != std::wstring::npos;
    });
    const auto Begin = Text.find(L"cmd=");
    if (Begin == std::wstring::npos) return {};
    // Skips the four characters of "cmd=" and stops before the newline. In "cmd=a b\n" Begin is 0
    // and the newline is at 7, which leaves 7 - 0 - 4 = 3 characters, "a b".
    return SplitCommandLine(Text.substr(Begin + 4, Text.find(L'\n', Begin) - Begin - 4));
  }
  // Gives the rest of the first line that contains Key, or an empty text if Key is not there. Key
  // includes the equals sign, because exactly its length is skipped.
  std::wstring RecordedLine(const wchar_t* Key) {
    // The newline in front of "cwd=" means that the line before it has been written to its end, so
    // a command line read afterwards is not cut short.
    WaitUntil([&] { return ReadUtf8(Log).find(L"\ncwd=") != std::wstring::npos; });
    const std::wstring Text = ReadUtf8(Log);
    const auto Begin = Text.find(Key);
    if (Begin == std::wstring::npos) return {};
    const auto From = Begin + wcslen(Key);
    return Text.substr(From, Text.find(L'\n', From) - From);
  }
};

// ---------------------------------------------------------------- RunAndWait

TEST_F(Dateien, RunAndWaitReportsTheExitCode) {
  // Only exit code 0 counts as success, but the code is handed back in either case.
  struct Case {
    const wchar_t* Exit;
    bool Result;
    DWORD Code;
  } const Cases[] = {
      {L"0", true, 0},
      {L"1", false, 1},
      // Looks like "still running" to the exit-code poll: the end must be seen all the same.
      {L"259", false, 259},
  };
  const std::wstring File = TextFile(L"mit blank.txt");
  for (const auto& C : Cases) {
    DeleteFileW(Log.c_str());
    ScopedEnv Exit(L"DADOMAT_FAKE_EXIT", C.Exit);
    // Differs from each expected code. Starting from 0, the first row would pass even if the call
    // never wrote to Code.
    DWORD Code = 0xDEADBEEF;
    EXPECT_EQ(utils::RunAndWait(File, Code, FakeViewer(), L"", L"", true, 20000), C.Result) << Narrow(C.Exit);
    EXPECT_EQ(Code, C.Code) << Narrow(C.Exit);
  }
}

TEST_F(Dateien, RunAndWaitBuildsTheCommandLineAndDirectory) {
  const std::wstring File = TextFile(L"mit blank.txt");
  const std::wstring Work = Dir.MakeDir(L"arbeit");
  DWORD Code = 0;

  // The file name has a blank and is expected in quotes. The fake's own path is expected without
  // them, so this check needs a build directory without blanks; the copy below "Program Files"
  // covers the quoted program.
  ASSERT_TRUE(utils::RunAndWait(File, Code, FakeViewer(), L"", L"", false, NoTimeOut));
  // Empty parameters leave the trailing blank of the "program file parameters" line.
  EXPECT_EQ(RecordedLine(L"cmd="), FakeViewer() + L" \"" + File + L"\" ");

  DeleteFileW(Log.c_str());
  // Parameters go into the line unchanged, so quotes inside them are the caller's business.
  ASSERT_TRUE(utils::RunAndWait(File, Code, FakeViewer(), L"-a \"b c\"", Work, false, NoTimeOut));
  EXPECT_EQ(RecordedLine(L"cmd="), FakeViewer() + L" \"" + File + L"\" -a \"b c\"");
  // The recorded directory has no backslash at its end while MakeDir returns one, so it is added
  // before comparing.
  EXPECT_TRUE(SameText(RecordedLine(L"cwd=") + L"\\", Work)) << Narrow(RecordedLine(L"cwd="));

  DeleteFileW(Log.c_str());
  const std::wstring Spaced = Place(L"Program Files\\fake viewer.exe");
  ASSERT_TRUE(utils::RunAndWait(File, Code, Spaced, L"", L"", false, NoTimeOut));
  EXPECT_EQ(RecordedLine(L"cmd="), L"\"" + Spaced + L"\" \"" + File + L"\" ");
}

TEST_F(Dateien, RunAndWaitGivesUpAfterTheTimeOutAndLeavesTheProgramRunning) {
  // The process id keeps two test runs at the same time from releasing each other's program.
  const std::wstring Event = L"DadomatTestHold" + std::to_wstring(GetCurrentProcessId());
  // Manual reset and not signalled at first. Once set it stays set, so the release is not lost if
  // the program starts to wait only after SetEvent.
  const UniqueKernelHandle Release(CreateEventW(nullptr, TRUE, FALSE, Event.c_str()));
  ASSERT_TRUE(Release);
  ScopedEnv Hold(L"DADOMAT_FAKE_HOLD", Event);
  DWORD Code = 0;
  const DWORD Start = GetTickCount();
  EXPECT_FALSE(utils::RunAndWait(TextFile(L"a.txt"), Code, FakeViewer(), L"", L"", true, 0));
  const DWORD Took = GetTickCount() - Start;
  // Code went in as 0, so the 32 can only have been written by the call that timed out.
  EXPECT_EQ(Code, 32u);
  // Still running: it records its end only once released.
  ASSERT_TRUE(WaitUntil([&] { return ReadUtf8(Log).find(L"cmd=") != std::wstring::npos; }));
  EXPECT_EQ(ReadUtf8(Log).find(L"\nend"), std::wstring::npos);
  SetEvent(Release.get());
  // Besides proving that the program was alive, this wait lets it write its last line while the
  // scratch directory still exists.
  EXPECT_TRUE(WaitUntil([&] { return ReadUtf8(Log).find(L"\nend") != std::wstring::npos; }));
  std::printf("RunAndWait with time-out 0 returned after %lu ms\n", static_cast<unsigned long>(Took));
}

TEST_F(Dateien, RunAndWaitFailuresCarryTheirCause) {
  // No program may be registered for this extension on the test machine, or the second row would
  // start one.
  const std::wstring File = TextFile(L"a.keinetypdadomat");
  // ERROR_FILE_NOT_FOUND and SE_ERR_FNF are both 2, so the first and third rows expect the same
  // number from two different causes. Only the file type without a program gives another one,
  // SE_ERR_NOASSOC, which is 31.
  struct Case {
    const char* What;
    std::wstring FileName;
    std::wstring Program;
    DWORD Code;
  } const Cases[] = {
      {"program missing", File, Dir.Path() + L"fehlt.exe", ERROR_FILE_NOT_FOUND},
      {"no association", File, L"", SE_ERR_NOASSOC},
      {"file missing, no program", Dir.Path() + L"fehlt.txt", L"", SE_ERR_FNF},
  };
  for (const auto& C : Cases) {
    DWORD Code = 0xDEADBEEF;
    EXPECT_FALSE(utils::RunAndWait(C.FileName, Code, C.Program, L"", L"", true, NoTimeOut)) << C.What;
    EXPECT_EQ(Code, C.Code) << C.What;
  }
}

// A null handle has to give false at once even without a limit; a wait that treated it as a
// running process would hang the test here.
TEST(WaitForProcess, FalseForNoProcessAndForOneThatOutlivesTheTimeOut) {
  EXPECT_FALSE(utils::WaitForProcess(nullptr, NoTimeOut));
  // This process certainly still runs.
  EXPECT_FALSE(utils::WaitForProcess(GetCurrentProcess(), 0));
  // Unlike the call with 0, this one has a limit that must run out before false comes back.
  EXPECT_FALSE(utils::WaitForProcess(GetCurrentProcess(), 60));
}

// ---------------------------------------------------------------- the viewer chain

// A file type whose "open" command is the fake viewer, so the shell step can be watched.
class ShellAssociation {
public:
  ShellAssociation() {
    // A run that was aborted may have left its keys behind. Set writes default values only, so
    // other subkeys would survive without this.
    Remove();
    // Two steps lead from file to program: the default value of the extension key names the class,
    // and the class holds the open command. The extra argument /shell shows in the log that this
    // command was used, not a start that merely looked up the program.
    Set(ShellExtension, ShellClass);
    Set(std::wstring(ShellClass) + L"\\shell\\open\\command", L"\"" + FakeViewer() + L"\" /shell \"%1\"");
  }
  ~ShellAssociation() { Remove(); }

private:
  // A separate void function because ASSERT_EQ returns from the function it stands in, which a
  // constructor does not allow.
  static void Set(const std::wstring& Key, const std::wstring& Value) {
    UniqueHkey Opened;
    // Creates the missing parent keys as well, so the whole path down to "command" can be given in
    // one call.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, Key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, Opened.put(), nullptr),
              ERROR_SUCCESS);
    // A null name writes the key's default value. The size is in bytes and includes the closing
    // zero: "DadomatTest.Datei" has 17 characters, so (17 + 1) * 2 = 36.
    RegSetValueExW(Opened.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                   static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
  }
  // The results are ignored since a key that does not exist is the normal case before the first
  // Set.
  static void Remove() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, ShellExtension);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, ShellClass);
  }
};

class Viewer : public Dateien {
protected:
  ShellAssociation Association;
  std::wstring WordPad = Place(L"Program Files\\Windows NT\\Accessories\\wordpad.exe");
  std::wstring Notepad = Place(L"Win\\System32\\notepad.exe");
  std::wstring File = TextFile(std::wstring(L"Mein Verlauf") + ShellExtension);
};

TEST_F(Viewer, WordPadThenNotepadThenTheShell) {
  // Args is the complete command line expected from the first start, program included. The exit
  // code affects Result only in the waiting rows, since without waiting the call does not see the
  // program end.
  struct Case {
    const char* What;
    bool HasWordPad, HasNotepad, Wait;
    const wchar_t* Exit;
    bool Result;
    std::vector<std::wstring> Args;
  } const Cases[] = {
      {"both found: WordPad", true, true, false, L"0", true, {WordPad, File}},
      {"Notepad alone", false, true, false, L"0", true, {Notepad, File}},
      {"neither: the shell's open command", false, false, false, L"0", true, {FakeViewer(), L"/shell", File}},
      {"WordPad, waiting, ends with 0", true, true, true, L"0", true, {WordPad, File}},
      {"WordPad, waiting, ends with 1", true, true, true, L"1", false, {WordPad, File}},
      {"Notepad, waiting", false, true, true, L"0", true, {Notepad, File}},
      // Waiting goes through the program associated with the file, started by us.
      {"shell, waiting", false, false, true, L"0", true, {FakeViewer(), File}},
      {"shell, waiting, ends with 1", false, false, true, L"1", false, {FakeViewer(), File}},
  };
  for (const auto& C : Cases) {
    // FirstStart takes the first "cmd=" in the log, so an old log would answer for the previous
    // row.
    DeleteFileW(Log.c_str());
    ScopedEnv Exit(L"DADOMAT_FAKE_EXIT", C.Exit);
    // An empty path tells ShowTextFileWith that this viewer is not installed.
    const utils::ViewerPaths Viewers{C.HasWordPad ? WordPad : L"", C.HasNotepad ? Notepad : L""};
    EXPECT_EQ(utils::ShowTextFileWith(File, C.Wait, Viewers), C.Result) << C.What;
    const auto Args = FirstStart();
    // Stops on a different count, because the loop below indexes C.Args with positions taken from
    // Args.
    ASSERT_EQ(Args.size(), C.Args.size()) << C.What << ": " << Narrow(ReadUtf8(Log));
    for (std::size_t i = 0; i < Args.size(); ++i)
      EXPECT_TRUE(SameText(Args[i], C.Args[i])) << C.What << ": argument " << i << " is " << Narrow(Args[i]);
  }
}

TEST_F(Viewer, ViewersAreFoundFromTheEnvironment) {
  // Both variables point into the scratch tree, where the fixture has laid out the same
  // subdirectories that are searched below the real ones.
  ScopedEnv Root(L"SystemRoot", Dir.Path() + L"Win");
  ScopedEnv Programs(L"ProgramFiles", Dir.Path() + L"Program Files");
  const auto Found = utils::FindInstalledViewers();
  EXPECT_TRUE(SameText(Found.WordPad, WordPad)) << Narrow(Found.WordPad);
  EXPECT_TRUE(SameText(Found.Notepad, Notepad)) << Narrow(Found.Notepad);

  EXPECT_TRUE(utils::ShowTextFile(File, false));
  const auto Args = FirstStart();
  ASSERT_EQ(Args.size(), 2u) << Narrow(ReadUtf8(Log));
  EXPECT_TRUE(SameText(Args[0], WordPad));
  EXPECT_EQ(Args[1], File);

  DeleteFileW(Log.c_str());
  // Both viewers can still be found here, so the false comes from the file and not from a lack of
  // programs.
  EXPECT_FALSE(utils::ShowTextFile(Dir.Path() + L"fehlt.txt", false));
  EXPECT_FALSE(utils::ShowTextFile(Dir.Path(), false)) << "a directory is no text file";
}

TEST_F(Viewer, NotepadAlongThePathWhenSystemRootHasNone) {
  const std::wstring OnPath = Place(L"bin\\notepad.exe");
  ScopedEnv Root(L"SystemRoot", nullptr);
  // The list holds a directory that does not exist, an empty entry and then the real one. The
  // search has to get past the first two.
  ScopedEnv Path(L"path", Dir.Path() + L"leer;;" + Dir.Path() + L"bin");
  EXPECT_TRUE(SameText(utils::FindInstalledViewers().Notepad, OnPath));
}

// The planted copies lie exactly where the relative entries would lead: "." means
// Pflanz\notepad.exe and "rel" means Pflanz\rel\notepad.exe once Pflanz is the current directory.
TEST_F(Viewer, ProgramsPlantedInTheCurrentDirectoryAreNotRun) {
  const std::wstring Planted = Dir.MakeDir(L"Pflanz");
  Place(L"Pflanz\\notepad.exe");
  Place(L"Pflanz\\WordPad.exe");
  Place(L"Pflanz\\rel\\notepad.exe");
  wchar_t Old[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, Old);
  ASSERT_TRUE(SetCurrentDirectoryW(Planted.c_str()));
  {
    ScopedEnv Root(L"SystemRoot", Dir.Path() + L"leer");
    ScopedEnv Programs(L"ProgramFiles", Dir.Path() + L"leer");
    ScopedEnv Path(L"path", L".;rel;" + Dir.Path() + L"leer");
    auto Found = utils::FindInstalledViewers();
    EXPECT_EQ(Found.Notepad, L"");
    // The system's own WordPad may be found through the registry, never the planted one.
    EXPECT_FALSE(StartsWithText(Found.WordPad, Dir.Path())) << Narrow(Found.WordPad);
    // Otherwise a WordPad installed on the machine would be started. With both paths empty, the
    // shell association is the one step left, and it leads to the fake.
    Found.WordPad.clear();
    EXPECT_TRUE(utils::ShowTextFileWith(File, false, Found));
    const auto Args = FirstStart();
    ASSERT_FALSE(Args.empty());
    EXPECT_TRUE(SameText(Args[0], FakeViewer())) << "started " << Narrow(Args[0]);
  }
  // The current directory belongs to the whole process, and Windows does not remove a directory
  // that is in use as one. It has to be set back before the fixture cleans up.
  SetCurrentDirectoryW(Old);
}

// An open viewer window of the file is brought to the front and held while waiting; the
// programs given are missing, so any attempt to start one would end the call with false.
TEST_F(Dateien, AnOpenViewerWindowIsActivatedInsteadOfAStart) {
  // The whole title has to fit: file name, " - " and then WordPad or Editor, in any letter case
  // and with a star allowed before the name for Editor. The last two rows miss by the program name
  // alone.
  struct Case {
    const wchar_t* Title;
    bool Found;
  } const Cases[] = {
      {L"probe.txt - WordPad", true},
      {L"probe.txt - Editor", true},
      {L"*probe.txt - Editor", true},
      {L"PROBE.TXT - wordpad", true},
      {L"probe.txt - Notepad", false},
      {L"probe.txt", false},
  };
  const utils::ViewerPaths Missing{Dir.Path() + L"fehlt\\wordpad.exe", Dir.Path() + L"fehlt\\notepad.exe"};
  // Under Wine each DestroyWindow of a shown window takes about two seconds, so the window
  // in front at the start of each case is made once.
  HWND Other = CreateWindowExW(0, L"STATIC", L"anderes Fenster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80, 300,
                               200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(Other);
  for (const auto& C : Cases) {
    HWND Window = CreateWindowExW(0, L"STATIC", C.Title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(Window);
    // With another window in front first, Window can only get there through the tested call.
    SetForegroundWindow(Other);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Other; })) << Narrow(C.Title);
    bool Result = false;
    bool Done = false;
    // The call blocks until the viewer window closes, and DestroyWindow works only in the thread
    // that created the window. So the call gets its own thread and the windows stay with this one.
    std::thread Caller([&] {
      Result = utils::ShowTextFileWith(L"C:\\irgendwo\\probe.txt", true, Missing);
      Done = true;
    });
    if (C.Found) {
      EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Window; })) << Narrow(C.Title);
      EXPECT_FALSE(Done) << Narrow(C.Title) << ": returned while the window is still open";
      // Closing the window is what ends the wait and turns Result to true.
      DestroyWindow(Window);
    }
    WaitUntil([&] { return Done; });
    Caller.join();
    EXPECT_EQ(Result, C.Found) << Narrow(C.Title);
    // In the rows without a match nobody has closed the window yet, and it must not be there for
    // the next title.
    if (IsWindow(Window)) DestroyWindow(Window);
  }
  DestroyWindow(Other);
}

// ---------------------------------------------------------------- files and directories

TEST_F(Dateien, ExistsAsFileOnlyForFiles) {
  const std::wstring File = TextFile(L"da.txt");
  // MakeDir returns the path with a backslash at its end, so the table can try the directory in
  // both spellings.
  const std::wstring Sub = Dir.MakeDir(L"sub");
  struct Case {
    std::wstring Path;
    bool Exists;
  } const Cases[] = {
      {File, true}, {Sub, false}, {Sub.substr(0, Sub.size() - 1), false}, {Dir.Path() + L"fehlt.txt", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(utils::ExistsAsFile(C.Path), C.Exists) << Narrow(C.Path);
}

TEST_F(Dateien, ExistsAsFileFollowsASymbolicLink) {
  const std::wstring File = TextFile(L"da.txt");
  const std::wstring ToFile = Dir.Path() + L"link-datei", ToMissing = Dir.Path() + L"link-fehlt";
  // Wine 8 answers CreateSymbolicLinkW with success but makes no link.
  if (!CreateSymbolicLinkW(ToFile.c_str(), File.c_str(), 0) ||
      GetFileAttributesW(ToFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "symbolic links cannot be made here (CreateSymbolicLinkW made no link; Wine 8 does this), "
                    "so a link to a file and a link to nothing are not checked";
  }
  // A link may point to nothing. The link itself exists then, so the answer has to come from its
  // target.
  ASSERT_TRUE(CreateSymbolicLinkW(ToMissing.c_str(), (Dir.Path() + L"fehlt.txt").c_str(), 0));
  EXPECT_TRUE(utils::ExistsAsFile(ToFile));
  EXPECT_FALSE(utils::ExistsAsFile(ToMissing));
}

TEST_F(Dateien, EnvironmentValueReadsAnyLengthAndAnyCase) {
  // Far longer than MAX_PATH, so a single read into a buffer of that size would not pass.
  const std::wstring Long(5000, L'x');
  ScopedEnv Set(L"DADOMAT_TEST_WERT", Long);
  EXPECT_EQ(utils::EnvironmentValue(L"DADOMAT_TEST_WERT"), Long);
  EXPECT_EQ(utils::EnvironmentValue(L"dadomat_test_wert"), Long);
  ScopedEnv Unset(L"DADOMAT_TEST_WERT", nullptr);
  EXPECT_EQ(utils::EnvironmentValue(L"DADOMAT_TEST_WERT"), L"");
}

TEST_F(Dateien, GetTempDirFollowsTmp) {
  const std::wstring Temp = Dir.MakeDir(L"t m p");
  // TMP is given without the closing backslash and the result is expected with it. The blanks in
  // the name must survive.
  ScopedEnv Tmp(L"TMP", Temp.substr(0, Temp.size() - 1));
  EXPECT_TRUE(SameText(utils::GetTempDir(), Temp)) << Narrow(utils::GetTempDir());
}

TEST(Plattform, ProgramFilesDirIsTheNativeOneWithADelimiter) {
  wchar_t Expected[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, Expected), S_OK);
  EXPECT_TRUE(SameText(utils::GetProgramFilesDir(), utils::WithDelimiter(Expected)))
      << Narrow(utils::GetProgramFilesDir());
  // This test build is itself 64-bit, so it runs natively, not under WOW64.
  EXPECT_FALSE(utils::IsWindows64());
}

TEST_F(Dateien, ReplaceFileBytesReplacesLeftoversOfAnyKind) {
  const std::string Bytes = "Zeile\r\nzwei\r\n";
  struct Case {
    const char* What;
    DWORD LeftoverAttributes;  // 0: no leftover
  } const Cases[] = {
      {"new file", 0},
      {"normal leftover", FILE_ATTRIBUTE_NORMAL},
      {"read-only leftover", FILE_ATTRIBUTE_READONLY},
      {"hidden system leftover", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY},
  };
  for (const auto& C : Cases) {
    const std::wstring Path = Dir.Path() + L"Dadomat.cfg";
    // DeleteFileW refuses read-only files, so the attributes of the previous row's file are
    // cleared first. In the first row there is no file and both calls simply fail.
    SetFileAttributesW(Path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Path.c_str());
    if (C.LeftoverAttributes) {
      // The 100 bytes are longer than the 13 of the new content, so a write that did not shorten
      // the file would leave a tail and fail the comparison.
      ASSERT_TRUE(testhilfen::WriteBytes(Path, std::string(100, 'x'))) << C.What;
      ASSERT_TRUE(SetFileAttributesW(Path.c_str(), C.LeftoverAttributes)) << C.What;
    }
    EXPECT_TRUE(utils::ReplaceFileBytes(Path, Bytes)) << C.What;
    EXPECT_EQ(ReadBytes(Path), Bytes) << C.What;
    // For a file that is not there GetFileAttributesW returns a value with each bit set, so this
    // check fails then too. The hidden and system bits are not looked at.
    EXPECT_FALSE(GetFileAttributesW(Path.c_str()) & FILE_ATTRIBUTE_READONLY) << C.What;
  }
}

TEST_F(Dateien, ReplaceFileBytesFailsWhereNoFileCanBe) {
  // The directory takes the very name the file should have.
  const std::wstring Sub = Dir.MakeDir(L"Dadomat.cfg");
  // The parent directory does not exist, and the call is expected to fail instead of making it.
  EXPECT_FALSE(utils::ReplaceFileBytes(Dir.Path() + L"fehlt\\Dadomat.cfg", "x"));
  EXPECT_FALSE(utils::ReplaceFileBytes(Sub.substr(0, Sub.size() - 1), "x")) << "a directory stands there";
}

TEST(ToAnsi, ConvertsToTheSystemCodePageWithBestFit) {
  // Each text has one expectation per code page. Code page 1252 has one byte for ü (FC) and may
  // lose letters; UTF-8 needs two (C3 BC) but loses none, so even the Japanese text comes through
  // whole.
  struct Case {
    const wchar_t* Text;
    const char* Cp1252;
    const char* Utf8;
  } const Cases[] = {
      {L"Dadomat V1.01", "Dadomat V1.01", "Dadomat V1.01"},
      {L"C:\\Würfel\\ß", "C:\\W\xFCrfel\\\xDF", "C:\\W\xC3\xBCrfel\\\xC3\x9F"},
      {L"\u0100\u0107", "Ac", "\xC4\x80\xC4\x87"},       // no such letters in 1252: best fit
      {L"\u65E5\u672C", "??", "\xE6\x97\xA5\xE6\x9C\xAC"},  // nothing fits: the default character
      {L"", "", ""},
  };
  const UINT Acp = GetACP();
  // The tables cover these two code pages; on a machine with another one there is nothing to
  // compare with.
  if (Acp != 1252 && Acp != CP_UTF8) GTEST_SKIP() << "no expectations for code page " << Acp;
  std::printf("ANSI code page: %u\n", Acp);
  for (const auto& C : Cases)
    EXPECT_EQ(utils::ToAnsi(C.Text), Acp == CP_UTF8 ? C.Utf8 : C.Cp1252) << Narrow(C.Text);
  EXPECT_EQ(utils::AnsiCodePageIsUtf8(), Acp == CP_UTF8);
}

}  // namespace
