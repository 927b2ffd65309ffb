// Cost of Datei, Speichern unter for a 100,000-line log, without the dialog: the one copy of the
// text out of the result area, and the safe write (new file, flush, then in the target's place:
// the first save moves it there, every later one replaces the file it finds, with a backup).
// Prints milliseconds per save and the memory the process needed beyond the log itself.
#include "haupt/Haupt.h"
#include "komponenten/Application.h"
#include "utils/Identitaet.h"
#include "utils/SicherSpeichern.h"
#include "wuerfel/Wuerfel.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int Saves = 10;
constexpr unsigned Lines = 100000;

double Millis(LARGE_INTEGER AFrom, LARGE_INTEGER ATo) {
  LARGE_INTEGER Frequency;
  QueryPerformanceFrequency(&Frequency);
  return double(ATo.QuadPart - AFrom.QuadPart) * 1e3 / double(Frequency.QuadPart);
}

std::size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS Counters{};
  Counters.cb = sizeof Counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &Counters, sizeof Counters);
  return Counters.PagefileUsage;
}

// The process's peak is set by filling the log, so the saves' own need is watched from a second
// thread: the most private memory seen during the saves, above what the process held before.
class Watcher {
public:
  // The base is read on the watching thread, so its own stack is not counted as the saves'.
  Watcher() : FThread([this] {
    FBase = PrivateBytes();
    FReady = true;
    while (!FStop) {
      FMost = std::max(FMost.load(), PrivateBytes());
      Sleep(1);
    }
  }) {
    while (!FReady) Sleep(1);
  }
  ~Watcher() { Stop(); }
  std::size_t Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    return FMost > FBase ? FMost - FBase : 0;
  }

private:
  std::atomic<std::size_t> FBase{0};
  std::atomic<std::size_t> FMost{0};
  std::atomic<bool> FReady{false};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

void Print(const char* AName, std::vector<double> ATimes) {
  std::sort(ATimes.begin(), ATimes.end());
  std::printf("%-28s %10.1f %10.1f %10.1f\n", AName, ATimes[ATimes.size() / 2], ATimes.front(), ATimes.back());
}

void Block() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->CreateForm(Form1);
  Form1->Show();
  Application->ProcessMessages();

  // The log filled in one block, as a long evening of five-dice rolls leaves it.
  std::wstring Block = L"Gewürfelt wurde:";  // the header; each line follows a break
  const int Dice[5] = {6, 1, 3, 3, 5};
  for (unsigned n = 1; n <= Lines; ++n) Block += L"\r" + wuerfel::ResultLine(n, Dice, 5);
  Form1->Memo1.Clear();
  Form1->Memo1.AppendLine(Block, 0);
  const std::size_t Characters = Form1->Memo1.TextLength();
  Block = std::wstring();
  Application->ProcessMessages();

  wchar_t Temp[MAX_PATH + 1]{};
  GetTempPathW(MAX_PATH + 1, Temp);
  const std::wstring Target = std::wstring(Temp) + L"dadomat-bench-speichern.txt";

  std::vector<double> Read, Write, Whole;
  Watcher Memory;
  for (int i = 0; i < Saves; ++i) {
    LARGE_INTEGER Start, Copied, End;
    QueryPerformanceCounter(&Start);
    const std::wstring Text = Form1->Memo1.PlainText();
    QueryPerformanceCounter(&Copied);
    const DWORD Error = utils::SicherSpeichern(Target, Text);
    QueryPerformanceCounter(&End);
    if (Error) {
      std::printf("save failed: error %lu\n", Error);
      return;
    }
    Read.push_back(Millis(Start, Copied));
    Write.push_back(Millis(Copied, End));
    Whole.push_back(Millis(Start, End));
  }
  const std::size_t Extra = Memory.Stop();

  WIN32_FILE_ATTRIBUTE_DATA File{};
  GetFileAttributesExW(Target.c_str(), GetFileExInfoStandard, &File);
  DeleteFileW(Target.c_str());

  std::printf("log: %u lines, %zu characters; file: %lu bytes\n", Lines + 1, Characters, File.nFileSizeLow);
  std::printf("%-28s %10s %10s %10s\n", "per save (ms)", "median", "min", "max");
  Print("text out of the result area", Read);
  Print("UTF-8, write, flush, replace", Write);
  Print("whole save", Whole);
  std::printf("most private memory during the saves beyond the filled log: %zu KiB (the text as UTF-16: %zu KiB)\n",
              Extra / 1024, Characters * sizeof(wchar_t) / 1024);
  Form1->Close();
}

}  // namespace

int wmain() {
  // The program's application object is made in its wWinMain; this benchmark makes its own.
  TApplication Anwendung(kFensterklasse);
  return RunProgramBlock(Block);
}
