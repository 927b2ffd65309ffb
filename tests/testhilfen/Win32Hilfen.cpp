/*
 * Helpers for tests that touch the file system, the environment and the message queue. A scratch
 * directory and a changed variable live as long as their objects, whose destructors undo them, so
 * a case that ends early still cleans up. Waiting combines polling with dispatching the thread's
 * messages, which lets windows made by the test keep working meanwhile. File contents travel as
 * raw bytes, with UTF-8 conversion as a separate step, and failures come back as empty results or
 * false rather than as exceptions of their own.
 */
#include "testhilfen/Win32Hilfen.h"

#include <shellapi.h>

#include <cstdlib>

#include "komponenten/Handles.h"

namespace testhilfen {

namespace {

// Dir must end in a backslash, since the pattern and each name are appended directly. Contents go
// first because RemoveDirectoryW takes only an empty directory. Failures are passed over, so a
// file still in use stays behind together with its parent directories.
void RemoveTree(const std::wstring& Dir) {
  WIN32_FIND_DATAW Found;
  HANDLE Find = FindFirstFileW((Dir + L"*").c_str(), &Found);
  if (Find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring Name = Found.cFileName;
      if (Name == L"." || Name == L"..") continue;
      const std::wstring Full = Dir + Name;
      // DeleteFileW refuses a read-only file, and tests do leave such files behind.
      SetFileAttributesW(Full.c_str(), FILE_ATTRIBUTE_NORMAL);
      // A junction or directory link is removed itself and not entered; descending would delete
      // files outside the scratch directory.
      const bool IsLink = Found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
      if ((Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsLink) {
        RemoveTree(Full + L"\\");
      } else if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(Full.c_str());
      } else {
        DeleteFileW(Full.c_str());
      }
    } while (FindNextFileW(Find, &Found));
    // An open search handle can keep the directory in use, so it is closed before the removal
    // below.
    FindClose(Find);
  }
  RemoveDirectoryW(Dir.c_str());
}

}  // namespace

ScratchDir::ScratchDir(const std::wstring& Prefix) {
  wchar_t Temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, Temp);
  // Tick count and process id make a clash between parallel test programs unlikely. If the name is
  // taken, the next number is tried; any other error ends the loop, as a new number would not cure
  // it.
  for (unsigned N = GetTickCount() ^ GetCurrentProcessId();; ++N) {
    FPath = std::wstring(Temp) + Prefix + std::to_wstring(N) + L"\\";
    if (CreateDirectoryW(FPath.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
}

ScratchDir::~ScratchDir() { RemoveTree(FPath); }

std::wstring ScratchDir::MakeDir(const std::wstring& Relative) const {
  std::wstring Dir = FPath;
  std::wstring::size_type Start = 0;
  // Creates one level per round: "a\b" makes "a\" and then "a\b\" below the scratch path. A level
  // that already exists merely makes CreateDirectoryW fail, which is ignored. An empty Relative
  // returns the scratch path itself.
  while (Start < Relative.size()) {
    auto End = Relative.find(L'\\', Start);
    if (End == std::wstring::npos) End = Relative.size();
    Dir += Relative.substr(Start, End - Start) + L"\\";
    CreateDirectoryW(Dir.c_str(), nullptr);
    Start = End + 1;
  }
  return Dir;
}

ScopedEnv::ScopedEnv(const wchar_t* Name, const wchar_t* Value) : FName(Name) {
  // The size query counts the terminator, the second call does not: for "abc" they give 4 and 3,
  // hence the two resizes. A variable set to an empty text gives 1 here, so it is told apart from
  // a missing one and restored as empty.
  const DWORD Needed = GetEnvironmentVariableW(Name, nullptr, 0);
  if (Needed > 0) {
    FOld.resize(Needed);
    FOld.resize(GetEnvironmentVariableW(Name, FOld.data(), Needed));
    FHadOld = true;
  }
  SetEnvironmentVariableW(Name, Value);
}

ScopedEnv::~ScopedEnv() { SetEnvironmentVariableW(FName.c_str(), FHadOld ? FOld.c_str() : nullptr); }

std::chrono::milliseconds Stretched(std::chrono::milliseconds Bound) {
  // Read once per process, at the first wait; later changes to the variable have no effect.
  // Missing, non-numeric, zero or negative values give 1, while "3" turns a bound of 10 s into 30
  // s.
  static const long Factor = [] {
    const char* Text = std::getenv("DADOMAT_E2E_BOUNDS");
    const long Value = Text ? std::strtol(Text, nullptr, 10) : 1;
    return Value > 1 ? Value : 1L;
  }();
  return Bound * Factor;
}

bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Bound) {
  const auto End = std::chrono::steady_clock::now() + Stretched(Bound);
  for (;;) {
    if (Condition()) return true;
    // One last look, in case the condition came true between the check above and the reading of
    // the clock.
    if (std::chrono::steady_clock::now() >= End) return Condition();
    // With no handles this sleeps up to 10 ms but wakes early when input or a message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Msg);
      DispatchMessageW(&Msg);
    }
  }
}

// Wine's ntdll exports this function; the one of Windows does not.
bool UnterWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::wstring WindowsPath(const std::string& Path) {
  const auto Widen = [](const std::string& Text) {
    // With length -1 the count includes the terminator, so "abc" gives 4 and the string gets 3
    // characters.
    const int Length = MultiByteToWideChar(CP_UTF8, 0, Text.c_str(), -1, nullptr, 0);
    std::wstring Wide(static_cast<std::size_t>(Length > 0 ? Length - 1 : 0), L'\0');
    if (Length > 1) MultiByteToWideChar(CP_UTF8, 0, Text.c_str(), -1, Wide.data(), Length);
    return Wide;
  };
  if (Path.empty() || Path[0] != '/') return Widen(Path);
  // Wine offers the exact mapping; drive Z: is its default for the Unix root.
  using DosNameFn = wchar_t*(CDECL*)(const char*);
  auto Entry = reinterpret_cast<DosNameFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (Entry) {
    if (wchar_t* Dos = Entry(Path.c_str())) {
      std::wstring Result(Dos);
      // Wine allocates the returned path on the process heap and leaves freeing it to the caller.
      HeapFree(GetProcessHeap(), 0, Dos);
      return Result;
    }
  }
  // Without the export or a result from it, "/tmp/a" becomes "Z:\tmp\a".
  std::wstring Result = L"Z:" + Widen(Path);
  for (wchar_t& C : Result) {
    if (C == L'/') C = L'\\';
  }
  return Result;
}

std::wstring FakeViewer() { return WindowsPath(DADOMAT_FAKE_VIEWER); }

std::vector<std::wstring> FileNames(const std::wstring& Dir) {
  std::vector<std::wstring> Names;
  const std::wstring Pattern = Dir + (Dir.ends_with(L"\\") ? L"*" : L"\\*");
  WIN32_FIND_DATAW Found;
  HANDLE Find = FindFirstFileW(Pattern.c_str(), &Found);
  // A missing directory therefore looks the same as an empty one.
  if (Find == INVALID_HANDLE_VALUE) return Names;
  do {
    const std::wstring Name = Found.cFileName;
    if (Name != L"." && Name != L"..") Names.push_back(Name);
  } while (FindNextFileW(Find, &Found));
  FindClose(Find);
  return Names;
}

std::string ReadBytes(const std::wstring& Path) {
  // Sharing everything allows reading a log that another process still has open for writing.
  const UniqueFileHandle File(CreateFileW(Path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
  if (!File) return {};
  std::string Bytes;
  char Buffer[4096];
  DWORD Got = 0;
  while (ReadFile(File.get(), Buffer, sizeof Buffer, &Got, nullptr) && Got > 0) Bytes.append(Buffer, Got);
  return Bytes;
}

std::wstring ReadUtf8(const std::wstring& Path) {
  const std::string Bytes = ReadBytes(Path);
  // A zero length is an error for MultiByteToWideChar. A byte order mark is not stripped and stays
  // as the first character.
  if (Bytes.empty()) return {};
  const int N = MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, 0);
  std::wstring Text(static_cast<std::size_t>(N), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), Text.data(), N);
  return Text;
}

bool WriteBytes(const std::wstring& Path, const void* Data, std::size_t Size) {
  const UniqueFileHandle File(
      CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!File) return false;
  DWORD Written = 0;
  return WriteFile(File.get(), Data, static_cast<DWORD>(Size), &Written, nullptr) && Written == Size;
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& CommandLine) {
  std::vector<std::wstring> Args;
  int Argc = 0;
  LPWSTR* Argv = CommandLineToArgvW(CommandLine.c_str(), &Argc);
  // One LocalFree releases the array and its strings together.
  if (!Argv) return Args;
  for (int i = 0; i < Argc; ++i) Args.emplace_back(Argv[i]);
  LocalFree(Argv);
  return Args;
}

bool SameText(const std::wstring& A, const std::wstring& B) {
  // Ignores case by ordinal comparison, independent of the user's locale.
  return CompareStringOrdinal(A.c_str(), -1, B.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool StartsWithText(const std::wstring& Text, const std::wstring& Head) {
  return Text.size() >= Head.size() && SameText(Text.substr(0, Head.size()), Head);
}

std::string Narrow(const std::wstring& Text) {
  const int N = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
  std::string Bytes(static_cast<std::size_t>(N), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Bytes.data(), N, nullptr, nullptr);
  return Bytes;
}

}  // namespace testhilfen
