/*
 * Wraps Win32 calls for files, environment, registry and started programs, and builds on them the
 * showing of a text file. ShowTextFile checks the file, gathers the viewers through FindViewers,
 * which receives functions from here as callbacks, and passes them to ShowTextFileWith. That one
 * tries open windows by title first, then a viewer program, then the shell. With Wait set, a
 * started viewer is followed through RunAndWait and WaitForProcess, and a window already open by
 * polling for its title; without Wait, ShellExecuteW gets the request and the answer is true at
 * once.
 */
#include "utils/KsDateien.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <stdexcept>

#include "komponenten/Handles.h"
#include "komponenten/Registry.h"
#include "utils/KsUtils.h"

namespace utils {

namespace {

constexpr wchar_t CurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr wchar_t ProgramFilesDirValue[] = L"ProgramFilesDir";
// A 32-bit process on 64-bit Windows is redirected to the 32-bit registry view; KEY_WOW64_64KEY
// asks for the native one, where the value names the 64-bit directory.
constexpr REGSAM ReadNativeView = KEY_READ | KEY_WOW64_64KEY;
constexpr DWORD ProcessPollMs = 25;
constexpr DWORD WindowPollMs = 10;
constexpr DWORD NoTimeOut = 0xFFFFFFFF;
constexpr DWORD FoundByShell = 32;  // FindExecutableW answers below this on failure

}  // namespace

bool ExistsAsFile(const std::wstring& Path) {
  const DWORD Attributes = GetFileAttributesW(Path.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Without a link the attributes already give the answer, and no handle has to be opened.
  if (!(Attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
  // A link's own attributes say nothing about its target: open through it and ask the target.
  const UniqueFileHandle Target(CreateFileW(Path.c_str(), 0,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // A link whose target is gone leaves Target empty, and the test below then stops before it uses
  // Info.
  BY_HANDLE_FILE_INFORMATION Info{};
  return Target && GetFileInformationByHandle(Target.get(), &Info) &&
         !(Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ProgramFileName() {
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Got = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    // A full buffer may hold a cut path: try again with more room.
    if (Got < Path.size()) {
      // Got leaves out the terminating null, so this cuts off the unused rest. A failed call
      // returns 0 and ends here too, as an empty path.
      Path.resize(Got);
      return Path;
    }
    Path.resize(Path.size() * 2);
  }
}

std::wstring EnvironmentValue(const wchar_t* Name) {
  std::wstring Value;
  for (;;) {
    // This call counts the terminating null, while a successful second call does not: for "abc"
    // Needed is 4 and Got is 3. Hence Got < Needed means that the whole value fitted.
    const DWORD Needed = GetEnvironmentVariableW(Name, nullptr, 0);
    if (Needed == 0) return {};
    Value.resize(Needed);
    const DWORD Got = GetEnvironmentVariableW(Name, Value.data(), Needed);
    // The variable may have grown in between; then ask again.
    if (Got < Needed) {
      Value.resize(Got);
      return Value;
    }
  }
}

std::wstring GetProgramFilesDir() {
  TRegistry Registry(IsWindows64() ? ReadNativeView : KEY_READ);
  Registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!Registry.OpenKey(CurrentVersionKey, false)) return {};
  const std::wstring Dir = Registry.ReadString(ProgramFilesDirValue);
  // WithDelimiter would turn an empty text into "\", so a missing value is returned as it is.
  return Dir.empty() ? Dir : WithDelimiter(Dir);
}

std::wstring GetTempDir() {
  // Zeroed beforehand, so that a failing call that writes nothing yields empty text.
  wchar_t Buffer[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, Buffer);
  return std::wstring(Buffer, wcsnlen(Buffer, MAX_PATH + 1));
}

void ShellOpen(HWND Handle, const std::wstring& FileName, const std::wstring& Parameters,
               const std::wstring& Directory, const std::wstring& Verb, int ShowCmd) {
  ShellExecuteW(Handle, Verb.c_str(), FileName.c_str(), Parameters.c_str(), Directory.c_str(),
                ShowCmd);
}

bool IsWindows64() {
  using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
  const HMODULE Kernel = GetModuleHandleW(L"kernel32");
  // Looked up at run time, so the program still loads where kernel32 lacks the function; such a
  // system counts as not 64-bit.
  const FARPROC Found = Kernel ? GetProcAddress(Kernel, "IsWow64Process") : nullptr;
  if (!Found) return false;
  // Through a plain function pointer: a direct cast between function types draws a warning.
  const auto IsWow64 = reinterpret_cast<IsWow64ProcessFn>(reinterpret_cast<void (*)()>(Found));
  BOOL Wow64 = FALSE;
  if (!IsWow64(GetCurrentProcess(), &Wow64)) throw std::runtime_error("IsWindows64: bad process handle");
  return Wow64 != FALSE;
}

bool WaitForProcess(HANDLE Process, DWORD TimeOut) {
  // The state is read before the clock, so a process that has already ended gives true even with
  // TimeOut 0. If the counter wraps, say from 0xFFFFFFF0 to 0x10, the difference is still 0x20, or
  // 32 ms.
  const DWORD Start = GetTickCount();
  for (;;) {
    DWORD Code = 0;
    if (!GetExitCodeProcess(Process, &Code)) return false;
    if (Code != STILL_ACTIVE) return true;
    // A program may end with the code 259 itself; only the handle can tell that from running.
    if (WaitForSingleObject(Process, 0) == WAIT_OBJECT_0) return true;
    Sleep(ProcessPollMs);
    // Unsigned, so the difference survives the tick counter's wrap and 0xFFFFFFFF never passes.
    if (GetTickCount() - Start > TimeOut) return false;
  }
}

bool RunAndWait(const std::wstring& FileName, DWORD& ExitCode, const std::wstring& Program,
                const std::wstring& Parameters, const std::wstring& Directory, bool Hide,
                DWORD TimeOut) {
  std::wstring ProgramPath = Program;
  if (Program.empty()) {
    wchar_t Buffer[MAX_PATH] = {};
    const HINSTANCE Found = FindExecutableW(FileName.c_str(), nullptr, Buffer);
    // FindExecutableW returns a status number in the form of a handle; kept in ExitCode, it tells
    // the caller why the lookup failed.
    ExitCode = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(Found));
    if (static_cast<std::int32_t>(ExitCode) < static_cast<std::int32_t>(FoundByShell)) return false;
    ProgramPath.assign(Buffer, wcsnlen(Buffer, MAX_PATH));
  } else {
    ExitCode = FoundByShell;
  }

  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  // Without this flag CreateProcessW ignores wShowWindow, and Hide would have no effect.
  Startup.dwFlags = STARTF_USESHOWWINDOW;
  Startup.wShowWindow = Hide ? SW_HIDE : SW_SHOW;
  // CreateProcessW may write into its command line, so it gets a modifiable string of its own.
  std::wstring CommandLine = RunCommandLine(ProgramPath, FileName, Parameters);
  PROCESS_INFORMATION Started{};
  if (!CreateProcessW(ProgramPath.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      Directory.empty() ? nullptr : Directory.c_str(), &Startup, &Started)) {
    ExitCode = GetLastError();
    return false;
  }
  // Both handles have to be closed by this process; the owners do that on every return below, and
  // closing them does not end the started program.
  const UniqueKernelHandle Process(Started.hProcess);
  const UniqueKernelHandle Thread(Started.hThread);

  // A separate variable, so that after a timeout ExitCode still holds the value set before the
  // start, not STILL_ACTIVE.
  DWORD Code = 0;
  if (!WaitForProcess(Process.get(), TimeOut) || !GetExitCodeProcess(Process.get(), &Code)) return false;
  ExitCode = Code;
  return ExitCode == 0;
}

bool ActivateWindowByTitle(const std::wstring& Title, bool Wait) {
  const HWND Window = FindWindowW(nullptr, Title.c_str());
  if (!Window) return false;
  // The result is not passed on: true from this function means that a window was found, not that
  // it reached the front.
  BringWindowToForeground(Window);
  if (Wait) {
    // The wait follows the title, not the handle found above: it lasts while any top-level window
    // bears that title.
    do {
      Sleep(WindowPollMs);
    } while (FindWindowW(nullptr, Title.c_str()));
  }
  return true;
}

bool OpenInEditor(const std::wstring& Editor, const std::wstring& FileName, bool Wait) {
  if (!Wait) {
    ShellExecuteW(nullptr, L"open", QuoteIfSpaced(Editor).c_str(), QuoteIfSpaced(FileName).c_str(),
                  nullptr, SW_SHOWNORMAL);
    return true;
  }
  DWORD ExitCode = 0;
  return RunAndWait(FileName, ExitCode, Editor, L"", L"", false, NoTimeOut) && ExitCode == 0;
}

bool OpenInShell(const std::wstring& FileName, bool Wait) {
  if (!Wait) {
    ShellExecuteW(nullptr, L"open", QuoteIfSpaced(FileName).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
  }
  DWORD ExitCode = 0;
  return RunAndWait(FileName, ExitCode, L"", L"", L"", false, NoTimeOut) && ExitCode == 0;
}

ViewerPaths FindInstalledViewers() {
  const ViewerEnvironment Env{EnvironmentValue(L"SystemRoot"), EnvironmentValue(L"ProgramFiles"),
                              EnvironmentValue(L"path"), GetProgramFilesDir};
  return FindViewers(Env, ExistsAsFile);
}

bool ShowTextFileWith(const std::wstring& FileName, bool Wait, const ViewerPaths& Viewers) {
  for (const auto& Title : ViewerTitles(FileNamePart(FileName))) {
    if (ActivateWindowByTitle(Title, Wait)) return true;
  }
  // The first viewer known decides the result: if it fails to start, the next one is not tried.
  if (!Viewers.WordPad.empty()) return OpenInEditor(Viewers.WordPad, FileName, Wait);
  if (!Viewers.Notepad.empty()) return OpenInEditor(Viewers.Notepad, FileName, Wait);
  return OpenInShell(FileName, Wait);
}

bool ShowTextFile(const std::wstring& FileName, bool Wait) {
  // Has to come before the window search, which goes by name alone and could succeed for a file
  // that is gone.
  if (!ExistsAsFile(FileName)) return false;
  return ShowTextFileWith(FileName, Wait, FindInstalledViewers());
}

std::string ToAnsi(const std::wstring& Text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text never reaches it.
  if (Text.empty()) return {};
  const int Length = static_cast<int>(Text.size());
  // This call only measures. As the length is given explicitly, no terminating null is counted,
  // and Needed is exactly the size of the result.
  const int Needed = WideCharToMultiByte(CP_ACP, 0, Text.data(), Length, nullptr, 0, nullptr, nullptr);
  std::string Ansi(static_cast<std::size_t>(Needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, Text.data(), Length, Ansi.data(), Needed, nullptr, nullptr);
  return Ansi;
}

bool AnsiCodePageIsUtf8() { return GetACP() == CP_UTF8; }

bool ReplaceFileBytes(const std::wstring& Path, const std::string& Bytes) {
  // A read-only, hidden or system leftover would refuse to be overwritten.
  SetFileAttributesW(Path.c_str(), 0);
  // CREATE_ALWAYS empties an existing file at once, so after a failed write below the old content
  // is gone and only part of Bytes may be there.
  const UniqueFileHandle File(CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!File) return false;
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    DWORD Written = 0;
    // Pieces of at most 1 MiB keep the count within a DWORD: 2,500,000 bytes go out as 1,048,576,
    // 1,048,576 and 402,848.
    const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Bytes.size() - Done, 1u << 20));
    if (!WriteFile(File.get(), Bytes.data() + Done, Chunk, &Written, nullptr)) return false;
    Done += Written;
  }
  return true;
}

}  // namespace utils
