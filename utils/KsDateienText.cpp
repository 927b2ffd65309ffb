/*
 * Works out on plain strings which viewer programs exist and how their command line reads; files
 * are looked up only through the Exists callback. FindViewers tries a fixed place for each viewer
 * and falls back to SearchDirectoryList. Both ways end in IfAbsoluteAndExists, which drops a
 * relative candidate before Exists is asked.
 */
#include "utils/KsDateienText.h"

namespace utils {

namespace {

bool IsDriveLetter(wchar_t C) { return (C >= L'A' && C <= L'Z') || (C >= L'a' && C <= L'z'); }

// A candidate outside an absolute directory is never taken: it would resolve against the
// current directory or drive, where anyone may have put a program of that name.
std::wstring IfAbsoluteAndExists(const std::wstring& Candidate, const ExistsAsFileFn& Exists) {
  return IsAbsolutePath(Candidate) && Exists(Candidate) ? Candidate : std::wstring();
}

}  // namespace

std::wstring QuoteIfSpaced(const std::wstring& Text) {
  if (Text.find(L' ') == std::wstring::npos) return Text;
  std::wstring Quoted = L"\"";
  // For example, my "x" becomes "my ""x""", while a text without a blank has already been returned
  // unchanged, quotes included.
  for (wchar_t C : Text) {
    if (C == L'"') Quoted += L'"';
    Quoted += C;
  }
  return Quoted + L'"';
}

std::wstring WithDelimiter(const std::wstring& Text) {
  if (!Text.empty() && Text.back() == L'\\') return Text;
  return Text + L'\\';
}

std::wstring FileNamePart(const std::wstring& Path) {
  const auto Cut = Path.find_last_of(L"\\:");
  return Cut == std::wstring::npos ? Path : Path.substr(Cut + 1);
}

std::wstring DirectoryPart(const std::wstring& Path) {
  // Cuts at the same place as FileNamePart, so both results joined give the path again:
  // "c:\a\b.txt" splits into "c:\a\" and "b.txt".
  const auto Cut = Path.find_last_of(L"\\:");
  return Cut == std::wstring::npos ? std::wstring() : Path.substr(0, Cut + 1);
}

bool IsAbsolutePath(const std::wstring& Path) {
  if (Path.size() >= 3 && IsDriveLetter(Path[0]) && Path[1] == L':' && Path[2] == L'\\') return true;
  return Path.size() >= 2 && Path[0] == L'\\' && Path[1] == L'\\';
}

std::wstring SearchDirectoryList(const std::wstring& Name, const std::wstring& List,
                                 const ExistsAsFileFn& Exists) {
  if (Name.empty()) return {};
  std::wstring::size_type Start = 0;
  // Start may equal the size after a trailing ";", where substr gives an empty entry. After the
  // last entry Start is size + 1, which ends the loop.
  while (Start <= List.size()) {
    auto End = List.find(L';', Start);
    if (End == std::wstring::npos) End = List.size();
    std::wstring Entry = List.substr(Start, End - Start);
    if (!Entry.empty()) {
      // "c:" gets no backslash, so it stays relative to that drive's current directory and is
      // dropped below.
      if (Entry.back() != L':' && Entry.back() != L'\\') Entry += L'\\';
      const std::wstring Found = IfAbsoluteAndExists(Entry + Name, Exists);
      if (!Found.empty()) return Found;
    }
    Start = End + 1;
  }
  return {};
}

std::wstring WordPadSearchList(const std::wstring& PathEnv, const std::wstring& PF) {
  // PF must be empty or end in "\", because the folder names are appended to it directly.
  return L"c:\\Program Files (x86)\\Windows Nt\\Accessories\\;" + PathEnv + L";" + PF +
         L"Windows Nt\\Zubehör\\" + L";" + PF + L"Windows Nt\\Accessories\\" + L";" + PF +
         L"Zubehör\\";
}

std::array<std::wstring, 3> ViewerTitles(const std::wstring& Name) {
  return {Name + L" - WordPad", Name + L" - Editor", L"*" + Name + L" - Editor"};
}

std::wstring RunCommandLine(const std::wstring& Program, const std::wstring& FileName,
                            const std::wstring& Parameters) {
  return QuoteIfSpaced(Program) + L' ' + QuoteIfSpaced(FileName) + L' ' + Parameters;
}

ViewerPaths FindViewers(const ViewerEnvironment& Env, const ExistsAsFileFn& Exists) {
  ViewerPaths Found;
  // An unset SystemRoot gives "\System32\notepad.exe", which is not absolute, so the search path
  // decides.
  Found.Notepad = IfAbsoluteAndExists(WithDelimiter(Env.SystemRoot) + L"System32\\notepad.exe", Exists);
  if (Found.Notepad.empty()) Found.Notepad = SearchDirectoryList(L"notepad.exe", Env.Path, Exists);

  Found.WordPad = IfAbsoluteAndExists(
      WithDelimiter(Env.ProgramFiles) + L"Windows NT\\Accessories\\wordpad.exe", Exists);
  if (Found.WordPad.empty()) {
    // Calling an empty std::function would throw, so a missing callback counts as an unknown
    // directory.
    const std::wstring PF = Env.ProgramFilesDir ? Env.ProgramFilesDir() : std::wstring();
    Found.WordPad = SearchDirectoryList(L"WordPad.exe", WordPadSearchList(Env.Path, PF), Exists);
  }
  return Found;
}

}  // namespace utils
