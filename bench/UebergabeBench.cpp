// How fast a second start brings the running copy to the front, and how fast a request written
// straight into the mailbox is taken and acted on.
//
//   UebergabeBench [path of Dadomat.exe] [starts]     (default path: DADOMAT_EXE)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "utils/Identitaet.h"

namespace {

double Now() {
  LARGE_INTEGER Count, Frequency;
  QueryPerformanceCounter(&Count);
  QueryPerformanceFrequency(&Frequency);
  return 1000.0 * static_cast<double>(Count.QuadPart) / static_cast<double>(Frequency.QuadPart);
}

PROCESS_INFORMATION Start(const std::wstring& AExe) {
  STARTUPINFOW Startup{};
  Startup.cb = sizeof(Startup);
  PROCESS_INFORMATION Info{};
  std::wstring Line = L"\"" + AExe + L"\"";
  if (!CreateProcessW(AExe.c_str(), Line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &Startup, &Info)) {
    std::fprintf(stderr, "cannot start %ls (error %lu)\n", AExe.c_str(), GetLastError());
    std::exit(2);
  }
  return Info;
}

void Pump() {
  MSG Msg;
  while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
}

template <class F>
bool PollUntil(F ACondition, double AMilliseconds) {
  const double End = Now() + AMilliseconds;
  while (!ACondition()) {
    if (Now() > End) return false;
    Pump();
    Sleep(1);
  }
  return true;
}

HWND MainWindowOf(DWORD AProcess) {
  for (HWND W = FindWindowW(nullptr, nullptr); W; W = GetWindow(W, GW_HWNDNEXT)) {
    DWORD Owner = 0;
    GetWindowThreadProcessId(W, &Owner);
    wchar_t Title[64] = L"";
    GetWindowTextW(W, Title, 64);
    if (Owner == AProcess && IsWindowVisible(W) && std::wstring(Title) == kProgrammTitel) return W;
  }
  return nullptr;
}

bool MailboxGone() {
  HKEY Key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPostfach, 0, KEY_READ, &Key) != ERROR_SUCCESS) return true;
  RegCloseKey(Key);
  return false;
}

// Sorts the times and prints median, 95th percentile and maximum after AWhat.
void PrintTimes(const char* AWhat, std::vector<double>& ATimes) {
  std::sort(ATimes.begin(), ATimes.end());
  const size_t P95 = std::min(ATimes.size() - 1, (ATimes.size() * 95 + 99) / 100 - 1);
  std::printf("%s: median %.0f ms, 95th percentile %.0f ms, min %.0f ms, max %.0f ms over %zu\n", AWhat,
              ATimes[ATimes.size() / 2], ATimes[P95], ATimes.front(), ATimes.back(), ATimes.size());
}

// The running copy's own activation may still be on its way through the window system when the
// next round begins; asking again until the window stays in front keeps that from counting.
bool TakeForeground(HWND AWnd) {
  for (int Try = 0; Try < 20; ++Try) {
    SetForegroundWindow(AWnd);
    if (PollUntil([&] { return GetForegroundWindow() == AWnd; }, 250) &&
        !PollUntil([&] { return GetForegroundWindow() != AWnd; }, 100)) {
      return true;
    }
  }
  return false;
}

std::wstring Widen(const char* AText) {
  std::wstring Result;
  for (const char* P = AText; *P; ++P) Result += static_cast<wchar_t>(*P);
  return Result;
}

}  // namespace

int main(int argc, char** argv) {
  std::wstring Exe;
  if (argc > 1) {
    Exe = Widen(argv[1]);
  } else if (const char* Env = std::getenv("DADOMAT_EXE")) {
    Exe = Widen(Env);
  }
  // A Unix path under Wine: drive Z: is the root.
  if (!Exe.empty() && Exe[0] == L'/') {
    Exe = L"Z:" + Exe;
    std::replace(Exe.begin(), Exe.end(), L'/', L'\\');
  }
  const int Starts = argc > 2 ? std::atoi(argv[2]) : 30;
  RegDeleteTreeW(HKEY_CURRENT_USER, kPostfach);

  const PROCESS_INFORMATION First = Start(Exe);
  HWND Main = nullptr;
  if (!PollUntil([&] { return (Main = MainWindowOf(First.dwProcessId)) != nullptr; }, 20000)) {
    std::fprintf(stderr, "the first copy showed no main window\n");
    TerminateProcess(First.hProcess, 9);
    return 2;
  }

  WNDCLASSW Class{};
  Class.lpfnWndProc = DefWindowProcW;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = L"DadomatBenchDecoy";
  RegisterClassW(&Class);
  const HWND Decoy = CreateWindowExW(0, Class.lpszClassName, L"Ablenkung",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, nullptr,
                                     nullptr, Class.hInstance, nullptr);

  std::vector<double> Times;
  std::vector<double> Lifetimes;
  int Missed = 0;
  int DecoyFailed = 0;
  for (int i = 0; i < Starts; ++i) {
    if (!TakeForeground(Decoy)) {
      ++DecoyFailed;
      continue;
    }
    const double Begin = Now();
    const PROCESS_INFORMATION Second = Start(Exe);
    if (PollUntil([&] { return GetForegroundWindow() == Main; }, 5000)) {
      Times.push_back(Now() - Begin);
    } else {
      ++Missed;
    }
    WaitForSingleObject(Second.hProcess, 10000);
    Lifetimes.push_back(Now() - Begin);
    CloseHandle(Second.hThread);
    CloseHandle(Second.hProcess);
    // Let the mailbox empty before the next start, as a user's next start would find it.
    PollUntil(MailboxGone, 2000);
  }
  std::printf("second starts that never brought the running copy to the front: %d\n", Missed);
  std::printf("rounds skipped because the decoy did not get the foreground: %d\n", DecoyFailed);
  if (!Times.empty()) PrintTimes("second start to running copy in front", Times);
  if (!Lifetimes.empty()) PrintTimes("second start from start to exit", Lifetimes);

  // The hand-off alone, without a process start: the request written as a second copy writes it.
  std::vector<double> Direct;
  std::vector<double> Taken;
  for (int i = 0; i < Starts; ++i) {
    if (!TakeForeground(Decoy)) {
      ++DecoyFailed;
      continue;
    }
    const double Begin = Now();
    HKEY Key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kPostfach, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr) != ERROR_SUCCESS) break;
    RegSetValueExW(Key, L"ProgramSetFocus", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"1"), 4);
    RegCloseKey(Key);
    // Taken (the key gone) and in front are timed apart: the first is the watcher's part, the
    // rest the window system's activation.
    double Gone = 0, Front = 0;
    if (PollUntil([&] {
          const double T = Now() - Begin;
          if (Gone == 0 && MailboxGone()) Gone = T;
          if (Front == 0 && GetForegroundWindow() == Main) Front = T;
          return Gone != 0 && Front != 0;
        }, 5000)) {
      Taken.push_back(Gone);
      Direct.push_back(Front);
    }
  }
  if (!Taken.empty()) PrintTimes("request written to request taken (mailbox key gone)", Taken);
  if (!Direct.empty()) PrintTimes("request written to running copy in front", Direct);

  // No idle figure here: Wine's GetProcessTimes for another process reports far more than the
  // process used (900 ms in 20 s where /proc showed 10 ms in 10 s), so scripts/idle-wakeups.sh
  // measures the idle copy from /proc instead.
  DestroyWindow(Decoy);
  PostMessageW(Main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(First.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(First.hProcess, 9);
  CloseHandle(First.hThread);
  CloseHandle(First.hProcess);
  return 0;
}
