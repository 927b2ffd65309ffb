// Start-up time: from CreateProcess until Dadomat's result area shows its header, beside Wine's
// (or Windows') notepad.exe from CreateProcess until its main window is visible. Both measured
// in one run, alternating, so the machine's state is the same for both.
#include "e2e/Treiber.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Elapsed(Clock::time_point AStart) {
  return std::chrono::duration<double, std::milli>(Clock::now() - AStart).count();
}

// Milliseconds until the header stands in the result area, or a negative value on failure.
double DadomatStart() {
  e2e::Process Program;
  const auto Start = Clock::now();
  if (!Program.Start(e2e::StartOptions{})) return -1;
  const HWND Main = Program.WaitForWindow();
  if (!Main) return -1;
  const bool HeaderShown = e2e::WaitUntil([&] {
    const auto Lines = e2e::ResultLines(Main);
    return !Lines.empty() && Lines[0] == L"Gewürfelt wurde:";
  });
  const double Ms = Elapsed(Start);
  PostMessageW(Main, WM_CLOSE, 0, 0);
  Program.WaitForExit();
  return HeaderShown ? Ms : -1;
}

double NotepadStart() {
  e2e::Process Notepad;
  e2e::StartOptions Options;
  Options.Program = L"C:\\windows\\system32\\notepad.exe";
  const auto Start = Clock::now();
  if (!Notepad.Start(Options)) return -1;
  HWND Window = nullptr;
  e2e::WaitUntil([&] {
    for (HWND W : Notepad.TopLevelWindows())
      if (IsWindowVisible(W)) Window = W;
    return Window != nullptr;
  });
  const double Ms = Elapsed(Start);
  if (Window) PostMessageW(Window, WM_CLOSE, 0, 0);
  if (!Notepad.WaitForExit()) Notepad.Kill();
  return Window ? Ms : -1;
}

void Report(const char* AName, std::vector<double> ATimes) {
  std::sort(ATimes.begin(), ATimes.end());
  const int Failed = int(std::count_if(ATimes.begin(), ATimes.end(), [](double T) { return T < 0; }));
  ATimes.erase(ATimes.begin(), ATimes.begin() + Failed);
  if (ATimes.empty()) {
    std::printf("%-28s no successful start\n", AName);
    return;
  }
  std::printf("%-28s median %7.1f ms  min %7.1f ms  max %7.1f ms  (%zu starts, %d failed)\n", AName,
              ATimes[ATimes.size() / 2], ATimes.front(), ATimes.back(), ATimes.size(), Failed);
}

}  // namespace

int main() {
  constexpr int Runs = 10;
  std::vector<double> Dadomat, Notepad;
  // One start of each first, unmeasured: it loads the DLLs into the file cache for both.
  DadomatStart();
  NotepadStart();
  for (int i = 0; i < Runs; ++i) {
    Dadomat.push_back(DadomatStart());
    Notepad.push_back(NotepadStart());
  }
  Report("Dadomat.exe to its header", Dadomat);
  Report("notepad.exe to its window", Notepad);
  return 0;
}
