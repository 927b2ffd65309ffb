// Cost of one roll as the log grows.
//  1. Full rolls through the main window's own handlers (check mark, dice, line, append, caret)
//     with the repaint they cause, at 10, 1,000 and 10,000 lines.
//  2. The append, caret and repaint alone on the same result area, prefilled in one block, at
//     10, 1,000, 10,000 and 100,000 lines: rolling one by one to 100,000 lines would take
//     hours where the control's own cost grows with the text.
// Prints microseconds per roll; no sound file may lie in the working directory.
#include "haupt/Haupt.h"
#include "komponenten/Application.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Samples = 100;

double Microseconds(LARGE_INTEGER AFrom, LARGE_INTEGER ATo) {
  LARGE_INTEGER Frequency;
  QueryPerformanceFrequency(&Frequency);
  return double(ATo.QuadPart - AFrom.QuadPart) * 1e6 / double(Frequency.QuadPart);
}

void Measure(unsigned ALines, const std::function<void()>& ARoll) {
  std::vector<double> Times;
  for (int i = 0; i < Samples; ++i) {
    LARGE_INTEGER Start, End;
    QueryPerformanceCounter(&Start);
    ARoll();
    Application->ProcessMessages();
    QueryPerformanceCounter(&End);
    Times.push_back(Microseconds(Start, End));
  }
  std::sort(Times.begin(), Times.end());
  std::printf("%10u %12.1f %12.1f %12.1f\n", ALines, Times[Samples / 2], Times[Samples * 95 / 100], Times.back());
}

void Block() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (GetFileAttributesW(L"Dadomat.wav") != INVALID_FILE_ATTRIBUTES) {
    std::puts("Dadomat.wav lies in the working directory: the figures would measure the sound");
    return;
  }
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->CreateForm(Form1);
  Form1->Show();
  Application->ProcessMessages();

  std::puts("full roll (five dice) through the main window, with repaint");
  std::printf("%10s %12s %12s %12s\n", "lines", "median us", "p95 us", "max us");
  for (unsigned Length : {10u, 1000u, 10000u}) {
    Form1->MenuDateiNeuClick(nullptr);
    while (Form1->Log().LineCount < Length) Form1->MenuWuerfel5Wuerfel.Click();
    Measure(Length, [] { Form1->MenuWuerfel5Wuerfel.Click(); });
  }

  std::puts("append and caret alone on a prefilled result area, with repaint");
  std::printf("%10s %12s %12s %12s\n", "lines", "median us", "p95 us", "max us");
  const std::wstring Line = L"12345.: 6 1 3 3 5";
  for (unsigned Length : {10u, 1000u, 10000u, 100000u}) {
    Form1->Memo1.Clear();
    std::wstring Block;
    haupt::LogModel Log;
    for (unsigned i = 0; i + 1 < Length; ++i) {
      Block += Line + L"\r";
      Log.Append(Line.size());
    }
    Block.pop_back();
    Form1->Memo1.AppendLine(Block, 0);
    Measure(Length, [&] {
      const std::size_t Position = Log.Length;
      Form1->Memo1.AppendLine(Line, Position);
      Form1->Memo1.SetCaret(Log.Append(Line.size()));
    });
  }
  Form1->Close();
}

}  // namespace

int wmain() {
  TApplication Anwendung;
  return RunProgramBlock(Block);
}
