// Start-up time: from CreateProcess until a program's window is visible and answers a message,
// for Dadomat, Wine's (or Windows') notepad.exe and this project's bare-window program
// (bench_leeres_fenster, beside this benchmark). All measured in one run, interleaved, so the
// machine's state is the same for each. A window counts as visible as soon as its ShowWindow
// begins, and showing costs Wine more the larger the window; so notepad and the bare window are
// also started at Dadomat's size and, like Dadomat, timed until their window answers: the
// like-for-like figures. Dadomat is timed a second time until its header can be read from the
// result area, which costs the reader a few more round trips to its thread; every start is
// checked for the header, untimed.
//
// A median of a program's starts moves between runs with the machine's load by more than the
// gap this benchmark is asked to decide. So each round starts every program once, one after
// the other, and the figure to decide on is Dadomat's time over notepad's in the same round,
// median over the rounds with its quartiles: the spread that remains is the programs', not the
// machine's drift from one minute to the next.
#include "e2e/Treiber.h"
#include "komponenten/Messpunkt.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Elapsed(Clock::time_point AStart) {
  return std::chrono::duration<double, std::milli>(Clock::now() - AStart).count();
}

// The process's visible top-level window, waited for; then a message sent to it and answered.
HWND VisibleAndAnswering(const e2e::Process& AStarted) {
  HWND Window = nullptr;
  e2e::WaitUntil([&] {
    for (HWND W : AStarted.TopLevelWindows())
      if (IsWindowVisible(W)) Window = W;
    return Window != nullptr;
  });
  if (Window && !SendMessageTimeoutW(Window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr)) return nullptr;
  return Window;
}

// Milliseconds until the main window answers, the same as for the other programs; AHeaderMs gets
// the milliseconds until the header could be read. Negative values on failure, also when the
// answering window is not the main window or its result area never shows the header.
double DadomatStart(std::vector<double>& AHeaderMs, const std::wstring& AProgram = {}) {
  e2e::Process Program;
  e2e::StartOptions Options;
  Options.Program = AProgram;
  // Marks for the profile of a start: this process's clock is the same as Dadomat's.
  DADOMAT_MESSPUNKT(AProgram.empty() ? "CreateProcess" : "CreateProcess (anderes Dadomat)");
  const auto Start = Clock::now();
  if (!Program.Start(Options)) return -1;
  const HWND Window = VisibleAndAnswering(Program);
  const double Ms = Elapsed(Start);
  DADOMAT_MESSPUNKT("Antwort");
  const HWND Main = Program.WaitForWindow();
  const bool HeaderShown = Main == Window && e2e::WaitUntil([&] {
    const auto Lines = e2e::ResultLines(Main);
    return !Lines.empty() && Lines[0] == L"Gewürfelt wurde:";
  });
  AHeaderMs.push_back(HeaderShown ? Elapsed(Start) : -1);
  if (Main) PostMessageW(Main, WM_CLOSE, 0, 0);
  if (!Program.WaitForExit()) Program.Kill();
  return HeaderShown ? Ms : -1;
}

// The size of the last window that WindowStart saw.
SIZE gLastSize{};

double WindowStart(const std::wstring& AProgram, const std::wstring& AArguments = {}, bool AAnswering = false) {
  e2e::Process Started;
  e2e::StartOptions Options;
  Options.Program = AProgram;
  Options.Arguments = AArguments;
  const auto Start = Clock::now();
  if (!Started.Start(Options)) return -1;
  HWND Window = nullptr;
  if (AAnswering) {
    Window = VisibleAndAnswering(Started);
  } else {
    e2e::WaitUntil([&] {
      for (HWND W : Started.TopLevelWindows())
        if (IsWindowVisible(W)) Window = W;
      return Window != nullptr;
    });
  }
  const double Ms = Elapsed(Start);
  RECT Rect{};
  if (Window && GetWindowRect(Window, &Rect)) gLastSize = {Rect.right - Rect.left, Rect.bottom - Rect.top};
  if (Window) PostMessageW(Window, WM_CLOSE, 0, 0);
  if (!Started.WaitForExit()) Started.Kill();
  return Window ? Ms : -1;
}

// The value below which the share AAnteil of the sorted values lies, between neighbours
// linearly: 0.5 is the median, 0.25 and 0.75 the quartiles.
double Quantil(const std::vector<double>& ASortiert, double AAnteil) {
  const double Stelle = AAnteil * static_cast<double>(ASortiert.size() - 1);
  const std::size_t Unten = static_cast<std::size_t>(Stelle);
  if (Unten + 1 >= ASortiert.size()) return ASortiert.back();
  return ASortiert[Unten] + (Stelle - static_cast<double>(Unten)) * (ASortiert[Unten + 1] - ASortiert[Unten]);
}

// Prints the figures; returns the median, or a negative value when nothing started.
double Report(const char* AName, std::vector<double> ATimes) {
  std::sort(ATimes.begin(), ATimes.end());
  const int Failed = int(std::count_if(ATimes.begin(), ATimes.end(), [](double T) { return T < 0; }));
  ATimes.erase(ATimes.begin(), ATimes.begin() + Failed);
  if (ATimes.empty()) {
    std::printf("%-54s no successful start\n", AName);
    return -1;
  }
  std::printf("%-54s median %7.1f ms  quartiles %7.1f to %7.1f  min %7.1f  max %7.1f  (%zu starts, %d failed)\n",
              AName, Quantil(ATimes, 0.5), Quantil(ATimes, 0.25), Quantil(ATimes, 0.75), ATimes.front(),
              ATimes.back(), ATimes.size(), Failed);
  return Quantil(ATimes, 0.5);
}

// Dadomat's time over another program's in the same round, for each round where both started:
// median and quartiles over the rounds.
void RoundRatios(const char* AName, const std::vector<double>& ADadomat, const std::vector<double>& AOther) {
  std::vector<double> Ratios;
  for (std::size_t i = 0; i < ADadomat.size() && i < AOther.size(); ++i)
    if (ADadomat[i] > 0 && AOther[i] > 0) Ratios.push_back(ADadomat[i] / AOther[i]);
  if (Ratios.empty()) return;
  std::sort(Ratios.begin(), Ratios.end());
  std::printf("%-54s median %.2f  quartiles %.2f to %.2f  min %.2f  max %.2f  (%zu rounds)\n", AName,
              Quantil(Ratios, 0.5), Quantil(Ratios, 0.25), Quantil(Ratios, 0.75), Ratios.front(), Ratios.back(),
              Ratios.size());
}

// Wine's and Windows' notepad open at the place and size kept under this key, and keep theirs
// there at exit: each start is given its size first. No size: notepad's own default.
void NotepadSize(const SIZE* ASize) {
  const wchar_t Key[] = L"Software\\Microsoft\\Notepad";
  if (!ASize) {
    for (const wchar_t* Name : {L"iWindowPosX", L"iWindowPosY", L"iWindowPosDX", L"iWindowPosDY"})
      RegDeleteKeyValueW(HKEY_CURRENT_USER, Key, Name);
    return;
  }
  const DWORD Values[] = {0, 0, static_cast<DWORD>(ASize->cx), static_cast<DWORD>(ASize->cy)};
  const wchar_t* Names[] = {L"iWindowPosX", L"iWindowPosY", L"iWindowPosDX", L"iWindowPosDY"};
  for (int i = 0; i < 4; ++i)
    RegSetKeyValueW(HKEY_CURRENT_USER, Key, Names[i], REG_DWORD, &Values[i], sizeof(DWORD));
}

std::wstring BesideThisProgram(const wchar_t* AName) {
  wchar_t Path[MAX_PATH]{};
  GetModuleFileNameW(nullptr, Path, MAX_PATH);
  std::wstring Result(Path);
  Result.erase(Result.find_last_of(L"\\/") + 1);
  return Result + AName;
}

}  // namespace

int main(int argc, char** argv) {
  const int Runs = argc > 1 ? std::atoi(argv[1]) : 15;
  const std::wstring Notepad = L"C:\\windows\\system32\\notepad.exe";
  const std::wstring Bare = BesideThisProgram(L"bench_leeres_fenster.exe");
  // Another build of Dadomat to set beside this one, for example the one before a change.
  std::wstring Other;
  if (const char* Path = std::getenv("DADOMAT_VERGLEICH_EXE")) Other = e2e::WindowsPath(Path);
  std::vector<double> Dadomat, DadomatHeader, Others, OthersHeader, Notepads, Bares, NotepadsSized, BaresSized;
  // Dadomat's window: the work area's width and 80 % of its height.
  RECT Work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
  const SIZE DadomatSize{Work.right - Work.left, (Work.bottom - Work.top) * 80 / 100};
  const std::wstring SizeArguments = std::to_wstring(DadomatSize.cx) + L" " + std::to_wstring(DadomatSize.cy);
  SIZE NotepadSeen{}, NotepadSizedSeen{};
  const auto NotepadStart = [&](const SIZE* ASize, SIZE& ASeen) {
    NotepadSize(ASize);
    const double Ms = WindowStart(Notepad, {}, ASize != nullptr);
    ASeen = gLastSize;
    return Ms;
  };
  // A window of the benchmark's own for the whole run: under Wine the desktop process ends when
  // the last window is gone, and whichever program started next would pay for its restart.
  const HWND KeepDesktop = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"bench_start", WS_POPUP, 0, 0, 1,
                                           1, nullptr, nullptr, nullptr, nullptr);
  struct Kind {
    std::vector<double>* Times;
    std::function<double()> Start;
  };
  std::vector<Kind> Kinds = {{&Dadomat, [&] { return DadomatStart(DadomatHeader); }},
                             {&Notepads, [&] { return NotepadStart(nullptr, NotepadSeen); }},
                             {&Bares, [&] { return WindowStart(Bare); }},
                             {&NotepadsSized, [&] { return NotepadStart(&DadomatSize, NotepadSizedSeen); }},
                             {&BaresSized, [&] { return WindowStart(Bare, SizeArguments, true); }}};
  if (!Other.empty()) Kinds.push_back({&Others, [&] { return DadomatStart(OthersHeader, Other); }});
  // One start of each first, unmeasured: it loads the DLLs into the file cache for all.
  for (auto& K : Kinds) K.Start();
  // Each round starts with another program, so none is always the one after a pause.
  for (int i = 0; i < Runs; ++i) {
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
      auto& K = Kinds[(k + static_cast<std::size_t>(i)) % Kinds.size()];
      K.Times->push_back(K.Start());
    }
  }
  DestroyWindow(KeepDesktop);
  NotepadSize(nullptr);
  // The unmeasured first starts of the Dadomats gave header times as well.
  DadomatHeader.erase(DadomatHeader.begin());
  if (!OthersHeader.empty()) OthersHeader.erase(OthersHeader.begin());
  if (!Other.empty()) {
    Report("other Dadomat to its window answering", Others);
    Report("other Dadomat to its header", OthersHeader);
  }
  Report("Dadomat.exe to its header", DadomatHeader);
  const double D = Report("Dadomat.exe to its window answering", Dadomat);
  const double N = Report("notepad.exe to its window", Notepads);
  const double B = Report("bare window to its window", Bares);
  const double NS = Report("notepad.exe, Dadomat's size, to its window answering", NotepadsSized);
  const double BS = Report("bare window, Dadomat's size, to its window answering", BaresSized);
  std::printf("window sizes: Dadomat %ldx%ld, notepad %ldx%ld, notepad asked for Dadomat's %ldx%ld\n",
              DadomatSize.cx, DadomatSize.cy, NotepadSeen.cx, NotepadSeen.cy, NotepadSizedSeen.cx,
              NotepadSizedSeen.cy);
  if (D > 0 && N > 0 && B > 0) {
    std::printf("Dadomat / notepad %.2f, Dadomat / bare window %.2f (medians)\n", D / N, D / B);
  }
  if (D > 0 && NS > 0 && BS > 0) {
    std::printf("like for like: Dadomat / notepad %.2f, Dadomat / bare window %.2f (medians)\n", D / NS,
                D / BS);
  }
  // The figure to decide on: like for like, round by round.
  RoundRatios("like for like per round: Dadomat / notepad", Dadomat, NotepadsSized);
  RoundRatios("like for like per round: Dadomat / bare window", Dadomat, BaresSized);
  if (!Other.empty()) RoundRatios("per round: Dadomat / other Dadomat", Dadomat, Others);
  return 0;
}
