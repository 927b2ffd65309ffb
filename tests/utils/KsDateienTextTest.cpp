/*
 * Checks the text and search rules behind finding and starting a viewer without touching a disk or
 * starting a program. The functions that look for files are given a callback, which FakeDisk
 * supplies: it answers from a fixed list of names and notes each question. The tests go from small
 * pieces, such as quoting and splitting paths, to the search along a directory list and then to
 * FindViewers, which joins them. In the search tests the result is only half the check; the
 * recorded questions must also be absolute paths.
 */
#include "utils/KsDateienText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace {

using utils::ExistsAsFileFn;

// For failure messages only. Characters outside ASCII become question marks, so "Zubehör" prints
// as "Zubeh?r"; results are compared as wide text.
std::string Narrow(const std::wstring& W) {
  std::string S;
  for (wchar_t C : W) S += C < 128 ? static_cast<char>(C) : '?';
  return S;
}

// A disk with a few files on it; Windows compares paths without regard to case. It remembers
// every path it was asked about, so a test can see that a planted candidate was not even tried.
struct FakeDisk {
  // Kept in lower case, as the constructor and the lookup both pass names through Lower. A name
  // inserted without it could not be found if it had capitals.
  std::set<std::wstring> Files;
  // Mutable because Fn is const and yet its callback has to write here, also for the const disks
  // in the tables.
  mutable std::vector<std::wstring> Asked;

  static std::wstring Lower(std::wstring S) {
    std::transform(S.begin(), S.end(), S.begin(), [](wchar_t C) { return std::towlower(C); });
    return S;
  }
  FakeDisk(std::initializer_list<const wchar_t*> Names) {
    for (const wchar_t* N : Names) Files.insert(Lower(N));
  }
  // The callback holds a pointer to this disk, not a copy, so it may be used only while the disk
  // lives. Paths are noted as asked and lowered only for the lookup.
  ExistsAsFileFn Fn() const {
    return [this](const std::wstring& P) {
      Asked.push_back(P);
      return Files.count(Lower(P)) != 0;
    };
  }
};

struct TextCase {
  const wchar_t* In;
  const wchar_t* Out;
};

TEST(QuoteIfSpaced, QuotesOnlyTextsWithABlank) {
  // A blank is the one thing that brings quotes. A tab or a quote on its own leaves the text
  // alone, but once quotes are added those inside are doubled.
  const TextCase Cases[] = {
      {L"", L""},
      {L"C:\\Windows\\notepad.exe", L"C:\\Windows\\notepad.exe"},
      {L"C:\\Program Files\\x.exe", L"\"C:\\Program Files\\x.exe\""},
      {L"a\tb", L"a\tb"},
      {L"a\"b", L"a\"b"},
      {L"say \"hi\" now", L"\"say \"\"hi\"\" now\""},
      {L" ", L"\" \""},
  };
  for (const auto& C : Cases) EXPECT_EQ(utils::QuoteIfSpaced(C.In), C.Out) << Narrow(C.In);
}

TEST(WithDelimiter, AppendsOneBackslash) {
  // The slash does not count as a delimiter, so "dir/" still gets a backslash. An empty text
  // becomes "\", the root of the current drive, which is why callers must check for absolute paths
  // afterwards.
  const TextCase Cases[] = {
      {L"", L"\\"}, {L"C:", L"C:\\"}, {L"C:\\", L"C:\\"}, {L"C:\\Windows", L"C:\\Windows\\"},
      {L"dir/", L"dir/\\"},
  };
  for (const auto& C : Cases) EXPECT_EQ(utils::WithDelimiter(C.In), C.Out) << Narrow(C.In);
}

TEST(PathParts, SplitAtTheLastBackslashOrColon) {
  // In each row directory and name put together give the path back. The backslash or colon stays
  // with the directory, and a slash does not split.
  struct Case {
    const wchar_t* Path;
    const wchar_t* Dir;
    const wchar_t* Name;
  } const Cases[] = {
      {L"C:\\Programme\\Dadomat\\History.txt", L"C:\\Programme\\Dadomat\\", L"History.txt"},
      {L"C:History.txt", L"C:", L"History.txt"},
      {L"History.txt", L"", L"History.txt"},
      {L"C:\\dir\\", L"C:\\dir\\", L""},
      {L"\\\\srv\\share\\a b.txt", L"\\\\srv\\share\\", L"a b.txt"},
      {L"C:\\a\\b/c.txt", L"C:\\a\\", L"b/c.txt"},
      {L"", L"", L""},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(utils::DirectoryPart(C.Path), C.Dir) << Narrow(C.Path);
    EXPECT_EQ(utils::FileNamePart(C.Path), C.Name) << Narrow(C.Path);
  }
}

TEST(IsAbsolutePath, OnlyDriveRootsAndUncPaths) {
  // Absolute means a drive letter with colon and backslash, or two backslashes at the start.
  // "C:tools" depends on the current directory of drive C and "\Windows" on the current drive, so
  // both count as relative.
  struct Case {
    const wchar_t* Path;
    bool Absolute;
  } const Cases[] = {
      {L"C:\\Windows", true}, {L"z:\\", true},       {L"\\\\srv\\share", true},
      {L"C:", false},         {L"C:tools", false},   {L"\\Windows", false},
      {L"tools\\x", false},   {L"notepad.exe", false}, {L"", false},
      {L"1:\\x", false},      {L"\\", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(utils::IsAbsolutePath(C.Path), C.Absolute) << Narrow(C.Path);
}

TEST(SearchDirectoryList, FirstAbsoluteHitFromTheLeftWins) {
  // The last three names are the bait: they exist on this disk but can be reached only through
  // relative places.
  const FakeDisk Disk{L"C:\\bin\\notepad.exe", L"D:\\tools\\notepad.exe", L"C:\\notepad.exe",
                      L"notepad.exe", L"rel\\notepad.exe", L"C:notepad.exe"};
  struct Case {
    const wchar_t* Name;
    const wchar_t* List;
    const wchar_t* Found;
  } const Cases[] = {
      {L"notepad.exe", L"C:\\bin;D:\\tools", L"C:\\bin\\notepad.exe"},
      {L"notepad.exe", L"C:\\none;D:\\tools\\;C:\\bin", L"D:\\tools\\notepad.exe"},
      {L"notepad.exe", L";;D:\\tools;", L"D:\\tools\\notepad.exe"},
      {L"notepad.exe", L"C:\\", L"C:\\notepad.exe"},
      {L"NOTEPAD.EXE", L"c:\\BIN", L"c:\\BIN\\NOTEPAD.EXE"},
      // Planted copies in the current directory, in relative entries and drive-relative
      // places are never found, although the disk has them.
      {L"notepad.exe", L"", L""},
      {L"notepad.exe", L"rel;C:;.;C:\\none", L""},
      {L"notepad.exe", L"rel;D:\\tools", L"D:\\tools\\notepad.exe"},
      {L"", L"C:\\bin", L""},
      {L"wordpad.exe", L"C:\\bin;D:\\tools", L""},
  };
  for (const auto& C : Cases) {
    // The disk is shared by the rows, so questions from the previous list have to go first.
    Disk.Asked.clear();
    EXPECT_EQ(utils::SearchDirectoryList(C.Name, C.List, Disk.Fn()), C.Found)
        << Narrow(C.Name) << " along " << Narrow(C.List);
    for (const auto& P : Disk.Asked)
      EXPECT_TRUE(utils::IsAbsolutePath(P)) << "asked about " << Narrow(P) << " along " << Narrow(C.List);
  }
}

TEST(WordPadSearchList, JoinsTheElevenPiecesInOrder) {
  // The program-files directory is put in front of three entries as it stands and must bring its
  // own backslash. If it is empty those entries become relative, and SearchDirectoryList then
  // skips them.
  EXPECT_EQ(utils::WordPadSearchList(L"C:\\bin;D:\\x", L"C:\\Programme\\"),
            L"c:\\Program Files (x86)\\Windows Nt\\Accessories\\;C:\\bin;D:\\x;"
            L"C:\\Programme\\Windows Nt\\Zubehör\\;C:\\Programme\\Windows Nt\\Accessories\\;"
            L"C:\\Programme\\Zubehör\\");
  EXPECT_EQ(utils::WordPadSearchList(L"", L""),
            L"c:\\Program Files (x86)\\Windows Nt\\Accessories\\;;Windows Nt\\Zubehör\\;"
            L"Windows Nt\\Accessories\\;Zubehör\\");
}

TEST(ViewerTitles, WordPadThenEditorThenChangedEditor) {
  const auto T = utils::ViewerTitles(L"History.txt");
  EXPECT_EQ(T[0], L"History.txt - WordPad");
  EXPECT_EQ(T[1], L"History.txt - Editor");
  EXPECT_EQ(T[2], L"*History.txt - Editor");
}

TEST(RunCommandLine, ProgramFileAndParametersSeparatedByBlanks) {
  // The two separating blanks are there even when the parameters are empty, which leaves one at
  // the end. Program and file are quoted if they have blanks; parameters are passed as given.
  struct Case {
    const wchar_t* Program;
    const wchar_t* File;
    const wchar_t* Params;
    const wchar_t* Line;
  } const Cases[] = {
      {L"C:\\w\\np.exe", L"C:\\a.txt", L"", L"C:\\w\\np.exe C:\\a.txt "},
      {L"C:\\Program Files\\np.exe", L"C:\\my docs\\a.txt", L"-x", L"\"C:\\Program Files\\np.exe\" \"C:\\my docs\\a.txt\" -x"},
      {L"C:\\np.exe", L"C:\\a.txt", L"/p \"a b\"", L"C:\\np.exe C:\\a.txt /p \"a b\""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(utils::RunCommandLine(C.Program, C.File, C.Params), C.Line) << Narrow(C.Line);
}

// Each case owns its disk, so the recorded questions belong to that case alone and need no
// clearing.
struct ViewerCase {
  const char* What;
  FakeDisk Disk;
  utils::ViewerEnvironment Env;
  const wchar_t* WordPad;
  const wchar_t* Notepad;
};

// Wraps a fixed answer in a function, the form in which ViewerEnvironment takes the program-files
// directory. It keeps the pointer, so pass string literals.
std::function<std::wstring()> Pf(const wchar_t* Dir) {
  return [Dir] { return std::wstring(Dir); };
}

TEST(FindViewers, FixedPlacesThenSearchListsNeverTheCurrentDirectory) {
  // Without SystemRoot the fixed Notepad place would be "\System32\notepad.exe". The disk has that
  // file, but the path is not absolute, so the search goes on to C:\bin. In the German case the
  // fixed WordPad place misses and the list finds "Windows Nt\Zubehör" before the plain "Zubehör".
  const ViewerCase Cases[] = {
      {"both at their fixed places",
       {L"C:\\Windows\\System32\\notepad.exe", L"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe"},
       {L"C:\\Windows", L"C:\\Program Files", L"", Pf(L"C:\\Program Files\\")},
       L"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe", L"C:\\Windows\\System32\\notepad.exe"},
      {"notepad along the path",
       {L"D:\\tools\\notepad.exe"},
       {L"C:\\Windows", L"C:\\Program Files", L"C:\\bin;D:\\tools", Pf(L"")},
       L"", L"D:\\tools\\notepad.exe"},
      {"no SystemRoot: the root of the current drive is not trusted",
       {L"\\System32\\notepad.exe", L"C:\\bin\\notepad.exe"},
       {L"", L"", L"C:\\bin", Pf(L"")},
       L"", L"C:\\bin\\notepad.exe"},
      {"32-bit accessories before the path",
       {L"c:\\Program Files (x86)\\Windows Nt\\Accessories\\WordPad.exe", L"C:\\bin\\WordPad.exe"},
       {L"", L"", L"C:\\bin", Pf(L"C:\\Programme\\")},
       L"c:\\Program Files (x86)\\Windows Nt\\Accessories\\WordPad.exe", L""},
      {"German accessories below the native program-files directory",
       {L"C:\\Programme\\Windows NT\\Zubehör\\wordpad.exe", L"C:\\Programme\\Zubehör\\wordpad.exe"},
       {L"", L"C:\\Programme (x86)", L"", Pf(L"C:\\Programme\\")},
       L"C:\\Programme\\Windows Nt\\Zubehör\\WordPad.exe", L""},
      {"no program-files directory: the relative entries are skipped",
       {L"Windows Nt\\Accessories\\WordPad.exe", L"Zubehör\\WordPad.exe"},
       {L"", L"", L"", Pf(L"")},
       L"", L""},
      {"programs planted in the current directory are not run",
       {L"notepad.exe", L"WordPad.exe", L"tools\\notepad.exe"},
       {L"C:\\Windows", L"C:\\Program Files", L"tools;.", Pf(L"C:\\Program Files\\")},
       L"", L""},
  };
  for (const auto& C : Cases) {
    const auto Found = utils::FindViewers(C.Env, C.Disk.Fn());
    // The fixed place and the search list spell the WordPad path differently, "Windows NT" against
    // "Windows Nt", so letter case is left out here. Notepad is compared exactly.
    EXPECT_EQ(FakeDisk::Lower(Found.WordPad), FakeDisk::Lower(C.WordPad)) << C.What;
    EXPECT_EQ(Found.Notepad, C.Notepad) << C.What;
    for (const auto& P : C.Disk.Asked)
      EXPECT_TRUE(utils::IsAbsolutePath(P)) << C.What << ": asked about " << Narrow(P);
  }
}

TEST(FindViewers, AsksForTheProgramFilesDirectoryOnlyWhenTheFixedWordPadMisses) {
  int Calls = 0;
  // The counter shows when the directory is asked for, since the function is the one way
  // FindViewers can get it.
  utils::ViewerEnvironment Env{L"C:\\Windows", L"C:\\Program Files", L"",
                               [&Calls] { ++Calls; return std::wstring(L"C:\\Program Files\\"); }};
  const FakeDisk WithWordPad{L"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe"};
  utils::FindViewers(Env, WithWordPad.Fn());
  EXPECT_EQ(Calls, 0);
  const FakeDisk Empty{};
  utils::FindViewers(Env, Empty.Fn());
  // One question is enough although the answer goes into several entries of the search list.
  EXPECT_EQ(Calls, 1);
}

}  // namespace
