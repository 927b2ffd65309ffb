// Cost of one roll as the log grows: the main window rolls through its own handlers (check mark,
// line, append, caret) and repaints after each roll, at 10, 1,000, 10,000 and 100,000 lines.
// Prints microseconds per roll; no sound file lies in the working directory of a benchmark run.
#include "haupt/Haupt.h"
#include "komponenten/Application.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Microseconds(LARGE_INTEGER AFrom, LARGE_INTEGER ATo) {
  LARGE_INTEGER Frequency;
  QueryPerformanceFrequency(&Frequency);
  return double(ATo.QuadPart - AFrom.QuadPart) * 1e6 / double(Frequency.QuadPart);
}

// One roll with five dice, then the paint it causes.
double TimedRoll() {
  LARGE_INTEGER Start, End;
  QueryPerformanceCounter(&Start);
  Form1->MenuWuerfel5Wuerfel.Click();
  Application->ProcessMessages();
  QueryPerformanceCounter(&End);
  return Microseconds(Start, End);
}

void Block() {
  if (GetFileAttributesW(L"Dadomat.wav") != INVALID_FILE_ATTRIBUTES) {
    std::puts("Dadomat.wav lies in the working directory: the figures would measure the sound");
    return;
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->CreateForm(Form1);
  Form1->Show();
  Application->ProcessMessages();

  std::printf("%10s %12s %12s %12s\n", "lines", "median us", "p95 us", "max us");
  const unsigned Lengths[] = {10, 1000, 10000, 100000};
  constexpr int Samples = 200;
  for (unsigned Length : Lengths) {
    while (Form1->Log().LineCount < Length) {
      Form1->MenuWuerfel5Wuerfel.Click();
      if (Form1->Log().LineCount % 1000 == 0) Application->ProcessMessages();
    }
    std::vector<double> Times;
    for (int i = 0; i < Samples; ++i) Times.push_back(TimedRoll());
    // The samples themselves add lines: start the next length afresh from its own count.
    std::sort(Times.begin(), Times.end());
    std::printf("%10u %12.1f %12.1f %12.1f\n", Length, Times[Samples / 2], Times[Samples * 95 / 100], Times.back());
    Form1->MenuDateiNeuClick(nullptr);
  }
  Form1->Close();
}

}  // namespace

int wmain() { return RunProgramBlock(Block); }
