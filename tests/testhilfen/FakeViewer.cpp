// Stands in for WordPad, Notepad, a shell association or the updater in tests. It is steered by
// environment variables, which it inherits from the test through whatever started it:
//   DADOMAT_FAKE_LOG    append "cmd=<command line>" and "cwd=<current directory>" (UTF-8)
//   DADOMAT_FAKE_COPY   copy <temp dir> + <last argument> to this path first (the updater's file)
//   DADOMAT_FAKE_TITLE  show a top-level window with this title while holding
//   DADOMAT_FAKE_HOLD   name of an event to wait for (at most 60 s) before ending; then "end"
//   DADOMAT_FAKE_EXIT   exit code, decimal
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::wstring Env(const wchar_t* Name) {
  wchar_t Buffer[4096];
  const DWORD N = GetEnvironmentVariableW(Name, Buffer, 4096);
  return N > 0 && N < 4096 ? std::wstring(Buffer, N) : std::wstring();
}

void AppendLine(const std::wstring& Log, const std::wstring& Line) {
  if (Log.empty()) return;
  const std::wstring Text = Line + L"\n";
  const int N = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
  std::string Bytes(static_cast<std::size_t>(N), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Bytes.data(), N, nullptr, nullptr);
  // Several fakes may share one log; appending keeps their lines whole.
  HANDLE File = CreateFileW(Log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return;
  DWORD Written = 0;
  WriteFile(File, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr);
  CloseHandle(File);
}

void CopyHandOffFile(const std::wstring& Target) {
  int Argc = 0;
  LPWSTR* Argv = CommandLineToArgvW(GetCommandLineW(), &Argc);
  if (!Argv) return;
  if (Argc > 1) {
    wchar_t Temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, Temp);
    CopyFileW((std::wstring(Temp) + Argv[Argc - 1]).c_str(), Target.c_str(), FALSE);
  }
  LocalFree(Argv);
}

void Hold(const std::wstring& EventName, const std::wstring& Title) {
  HANDLE Event = CreateEventW(nullptr, TRUE, FALSE, EventName.c_str());
  HWND Window = nullptr;
  if (!Title.empty()) {
    Window = CreateWindowExW(0, L"STATIC", Title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                             400, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  const DWORD Start = GetTickCount();
  while (GetTickCount() - Start < 60000) {
    if (MsgWaitForMultipleObjects(1, &Event, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) break;
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
    if (Window && !IsWindow(Window)) break;
  }
  if (Window && IsWindow(Window)) DestroyWindow(Window);
  CloseHandle(Event);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring Log = Env(L"DADOMAT_FAKE_LOG");
  const std::wstring Copy = Env(L"DADOMAT_FAKE_COPY");
  if (!Copy.empty()) CopyHandOffFile(Copy);
  wchar_t Dir[MAX_PATH + 1] = {};
  GetCurrentDirectoryW(MAX_PATH + 1, Dir);
  AppendLine(Log, std::wstring(L"cmd=") + GetCommandLineW() + L"\ncwd=" + Dir);
  const std::wstring HoldEvent = Env(L"DADOMAT_FAKE_HOLD");
  if (!HoldEvent.empty()) {
    Hold(HoldEvent, Env(L"DADOMAT_FAKE_TITLE"));
    AppendLine(Log, L"end");
  }
  const std::wstring ExitCode = Env(L"DADOMAT_FAKE_EXIT");
  return ExitCode.empty() ? 0 : static_cast<int>(std::wcstoul(ExitCode.c_str(), nullptr, 10));
}
