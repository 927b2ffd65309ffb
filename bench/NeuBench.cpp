// Datei, Neu and closing in a long log.
//  1. Neu through the main window's own handler (the area emptied, the header written, the
//     caret at 0, the focus in the area) with the repaint it causes, at 1,000, 10,000 and
//     100,000 lines; the area is prefilled in one block with one-die result lines, since rolling
//     one by one to 100,000 lines would take hours. Once more at 10,000 lines rolled one by one
//     through the roll handler, to see that the prefill stands for a rolled log.
//  2. Other ways to empty the same area at 1,000 and 10,000 lines, straight on the control.
//  3. Closing with 10 and with 100,000 lines, each in a process of its own (this program started
//     again with "schliessen" and the number of lines): from the main window's Close until the
//     forms and the application are gone.
// Prints milliseconds; each figure of 1 checks that the area then holds the header alone.
#include "haupt/Haupt.h"
#include "komponenten/Application.h"
#include "utils/Identitaet.h"
#include "wuerfel/Wuerfel.h"

#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t Kopfzeile[] = L"Gewürfelt wurde:";
LARGE_INTEGER CloseStart{};
unsigned CloseLines = 0;  // set: this process only fills that many lines and closes

LARGE_INTEGER Now() {
  LARGE_INTEGER Counter;
  QueryPerformanceCounter(&Counter);
  return Counter;
}

double Milliseconds(LARGE_INTEGER AFrom, LARGE_INTEGER ATo) {
  LARGE_INTEGER Frequency;
  QueryPerformanceFrequency(&Frequency);
  return double(ATo.QuadPart - AFrom.QuadPart) * 1e3 / double(Frequency.QuadPart);
}

// The header and ALines - 1 one-die result lines, as a roll writes them, in one insert.
void Prefill(unsigned ALines) {
  TRichEdit& Memo = Form1->Memo1;
  Memo.Clear();
  std::wstring Block = std::wstring(Kopfzeile) + L"\r";
  for (unsigned k = 1; k < ALines; ++k) {
    const int Die = static_cast<int>(k % 6) + 1;
    Block += wuerfel::ResultLine(k, &Die, 1) + L"\r";
  }
  Block.pop_back();
  Memo.AppendLine(Block, 0);
  Application->ProcessMessages();
}

DWORD CALLBACK NothingToRead(DWORD_PTR, LPBYTE, LONG, LONG* ARead) {
  *ARead = 0;
  return 0;
}

bool HeaderAlone() {
  return Form1->Memo1.PlainText() == std::wstring(Kopfzeile) + L"\r" && Form1->Memo1.SelStart() == 0 &&
         Form1->Memo1.SelLength() == 0 && Form1->Log().LineCount == 1 && Form1->Log().Rolls == 0;
}

double TimeNeu() {
  const LARGE_INTEGER Start = Now();
  Form1->MenuDateiNeuClick(nullptr);
  Application->ProcessMessages();
  return Milliseconds(Start, Now());
}

void Block() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (GetFileAttributesW(L"Dadomat.wav") != INVALID_FILE_ATTRIBUTES) {
    std::puts("Dadomat.wav lies in the working directory: the rolls would measure the sound");
    return;
  }
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->CreateForm(Form1);
  Form1->Show();
  Application->ProcessMessages();
  if (CloseLines) {
    Prefill(CloseLines);
    std::printf("%10u %10u ", CloseLines, static_cast<unsigned>(Form1->Memo1.TextLength()));
    CloseStart = Now();
    Form1->Close();
    return;
  }

  std::puts("Datei, Neu through the main window, with repaint (ms; three runs, each after a prefill)");
  std::printf("%10s %10s %10s %10s %8s\n", "lines", "min", "median", "max", "header");
  for (unsigned Lines : {1000u, 10000u, 100000u}) {
    std::vector<double> Times;
    bool Right = true;
    for (int i = 0; i < 3; ++i) {
      Prefill(Lines);
      Times.push_back(TimeNeu());
      Right = Right && HeaderAlone();
    }
    std::sort(Times.begin(), Times.end());
    std::printf("%10u %10.1f %10.1f %10.1f %8s\n", Lines, Times[0], Times[1], Times[2], Right ? "right" : "WRONG");
  }
  {
    Form1->MenuDateiNeuClick(nullptr);
    while (Form1->Log().LineCount < 10000) Form1->MenuWuerfel1Wuerfel.Click();
    Application->ProcessMessages();
    const double Time = TimeNeu();
    std::printf("%10u %10.1f %10s %10s %8s  (rolled one by one)\n", 10000u, Time, "", "", HeaderAlone() ? "right" : "WRONG");
  }

  // Other ways to empty the area, each on a freshly prefilled one. Each leaves the area
  // empty; the length after it is printed to show that.
  std::puts("other ways to empty the area, straight on the control (ms, one run each)");
  auto Length = [] {
    GETTEXTLENGTHEX Query{GTL_NUMCHARS, 1200};
    return static_cast<long>(SendMessageW(Form1->Memo1.Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&Query), 0));
  };
  struct Way {
    const char* Name;
    std::function<void(HWND)> Empty;
  };
  const Way Ways[] = {
      {"SetWindowTextW(L\"\") (the program's way before)", [](HWND AEdit) { SetWindowTextW(AEdit, L""); }},
      {"EM_SETTEXTEX with ST_DEFAULT",
       [](HWND AEdit) {
         SETTEXTEX Set{ST_DEFAULT, 1200};
         SendMessageW(AEdit, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&Set), reinterpret_cast<LPARAM>(L""));
       }},
      {"EM_STREAMIN of an empty stream",
       [](HWND AEdit) {
         EDITSTREAM Stream{};
         Stream.pfnCallback = NothingToRead;
         SendMessageW(AEdit, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&Stream));
       }},
      {"EM_SETUNDOLIMIT 0, then SetWindowTextW(L\"\")",
       [](HWND AEdit) {
         SendMessageW(AEdit, EM_SETUNDOLIMIT, 0, 0);
         SetWindowTextW(AEdit, L"");
       }},
      {"select all, EM_REPLACESEL with nothing", [](HWND AEdit) {
         CHARRANGE All{0, -1};
         SendMessageW(AEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&All));
         SendMessageW(AEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
       }},
      {"blocks of 1,000 lines deleted from the start, redraw and undo off",
       [](HWND AEdit) {
         SendMessageW(AEdit, WM_SETREDRAW, FALSE, 0);
         SendMessageW(AEdit, EM_SETUNDOLIMIT, 0, 0);
         const std::wstring Text = Form1->Memo1.PlainText();
         std::size_t End = 0, Lines = 0;
         for (std::size_t i = 0; i < Text.size(); ++i) {
           if (Text[i] == L'\r' && (++Lines % 1000 == 0 || i + 1 == Text.size())) {
             CHARRANGE Block{0, static_cast<LONG>(i + 1 - End)};
             SendMessageW(AEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&Block));
             SendMessageW(AEdit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
             End = i + 1;
           }
         }
         SendMessageW(AEdit, WM_SETREDRAW, TRUE, 0);
         InvalidateRect(AEdit, nullptr, TRUE);
       }},
      {"a new control in place of the old (TRichEdit::Clear, the program's way)",
       [](HWND) { Form1->Memo1.Clear(); }},
  };
  std::printf("%10s %10s %10s\n", "lines", "ms", "length");
  for (const Way& W : Ways) {
    std::printf("%s\n", W.Name);
    for (unsigned Lines : {1000u, 10000u}) {
      Prefill(Lines);
      const LARGE_INTEGER Start = Now();
      W.Empty(Form1->Memo1.Handle());
      Application->ProcessMessages();
      const double Time = Milliseconds(Start, Now());
      std::printf("%10u %10.1f %10ld\n", Lines, Time, Length());
    }
  }
  // For comparison with the closing figures: a bare top-level window of this process, shown,
  // then destroyed.
  const HWND Bare = CreateWindowExW(0, L"STATIC", L"leer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                    nullptr, nullptr, nullptr);
  Application->ProcessMessages();
  const LARGE_INTEGER Start = Now();
  DestroyWindow(Bare);
  std::printf("a bare top-level window destroyed in %.1f ms\n", Milliseconds(Start, Now()));
  Form1->Close();
}

// This program once more, to close a main window with ALines lines in a process of its own.
void CloseInOwnProcess(unsigned ALines) {
  wchar_t Path[MAX_PATH]{};
  GetModuleFileNameW(nullptr, Path, MAX_PATH);
  std::wstring Command = L"\"" + std::wstring(Path) + L"\" schliessen " + std::to_wstring(ALines);
  STARTUPINFOW Start{};
  Start.cb = sizeof Start;
  PROCESS_INFORMATION Info{};
  if (!CreateProcessW(nullptr, Command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Start, &Info)) {
    std::printf("could not start the closing run: error %lu\n", GetLastError());
    return;
  }
  WaitForSingleObject(Info.hProcess, INFINITE);
  CloseHandle(Info.hThread);
  CloseHandle(Info.hProcess);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"schliessen") CloseLines = static_cast<unsigned>(_wtoi(argv[2]));
  int Code = 0;
  {
    TApplication Anwendung(kFensterklasse);
    Code = RunProgramBlock(Block);
  }
  if (CloseLines) {
    std::printf("%10.1f\n", Milliseconds(CloseStart, Now()));
    return Code;
  }
  std::puts("closing: from the main window's Close until the forms and the application are gone");
  std::printf("%10s %10s %10s\n", "lines", "characters", "ms");
  for (unsigned Lines : {10u, 100000u}) CloseInOwnProcess(Lines);
  return Code;
}
