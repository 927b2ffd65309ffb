// Cost of one roll as the log grows.
//  1. Full rolls through the main window's own handlers (check mark, dice, line, append, caret,
//     announcement) with the repaint they cause, at 10, 1,000 and 10,000 lines; then the
//     announcement alone.
//  2. The append, caret and repaint alone on the same result area, prefilled in one block, at
//     10, 1,000, 10,000 and 100,000 lines: rolling one by one to 100,000 lines would take
//     hours where the control's own cost grows with the text.
//  3. Other ways to append the same line at 100,000 lines, straight on the control.
//  4. A roll with the dice picture open against one without, at 10 and 1,000 lines; the
//     picture drawn alone at 1920 x 1080; the GDI and USER objects before and after 1,000 rolls
//     with the picture open.
// Prints microseconds per roll; no sound file may lie in the working directory.
#include "haupt/Haupt.h"
#include "komponenten/Application.h"
#include "utils/Identitaet.h"
#include "wuerfel/Wuerfel.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <richedit.h>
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

  // The first announcement also makes the accessibility property service, whose DLL COM
  // loads then; the first roll pays for it once.
  {
    LARGE_INTEGER Start, End;
    QueryPerformanceCounter(&Start);
    Form1->Ansage1.Announce(L"Neue Liste");
    Application->ProcessMessages();
    QueryPerformanceCounter(&End);
    std::printf("the first announcement, with the property service made: %.1f us\n", Microseconds(Start, End));
  }

  std::puts("full roll (five dice) through the main window, with repaint");
  std::printf("%10s %12s %12s %12s\n", "lines", "median us", "p95 us", "max us");
  for (unsigned Length : {10u, 1000u, 10000u}) {
    Form1->MenuDateiNeuClick(nullptr);
    while (Form1->Log().LineCount < Length) Form1->MenuWuerfel5Wuerfel.Click();
    Measure(Length, [] { Form1->MenuWuerfel5Wuerfel.Click(); });
  }

  std::puts("full roll (five dice), without and with the dice picture open (640 x 360 at 96 dpi)");
  std::printf("%10s %12s %12s %12s\n", "lines", "median us", "p95 us", "max us");
  for (unsigned Length : {10u, 1000u}) {
    for (const bool Bild : {false, true}) {
      Form1->MenuDateiNeuClick(nullptr);
      const bool Offen = Form1->Wuerfelbild() && Form1->Wuerfelbild()->Visible();
      if (Offen != Bild) Form1->MenuWuerfelBild.Click();
      if (Bild) Form1->Wuerfelbild()->SetBounds(40, 40, 656, 399);
      while (Form1->Log().LineCount < Length) Form1->MenuWuerfel5Wuerfel.Click();
      std::printf("%s\n", Bild ? "with the picture" : "without");
      Measure(Length, [] { Form1->MenuWuerfel5Wuerfel.Click(); });
    }
  }
  {
    // Drawn into a bitmap of its own, as the picture's painting does before it copies it.
    TWuerfelbildFlaeche& Flaeche = Form1->Wuerfelbild()->Bild;
    const HDC Bildschirm = GetDC(nullptr);
    const HDC Speicher = CreateCompatibleDC(Bildschirm);
    const HBITMAP Karte = CreateCompatibleBitmap(Bildschirm, 1920, 1080);
    const HGDIOBJ Vorher = SelectObject(Speicher, Karte);
    std::puts("the picture drawn alone, five dice at 1920 x 1080, 96 dpi");
    std::printf("%10s %12s %12s %12s\n", "", "median us", "p95 us", "max us");
    Measure(0, [&] { Flaeche.Zeichnen(Speicher, 1920, 1080, 96); });
    SelectObject(Speicher, Vorher);
    DeleteObject(Karte);
    DeleteDC(Speicher);
    ReleaseDC(nullptr, Bildschirm);
    // The whole painting of a window of that client size: its bitmap made, drawn, copied.
    RECT Rahmen{0, 0, 1920, 1080};
    AdjustWindowRectEx(&Rahmen, static_cast<DWORD>(GetWindowLongW(Form1->Wuerfelbild()->Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(Form1->Wuerfelbild()->Handle(), GWL_EXSTYLE)));
    Form1->Wuerfelbild()->SetBounds(0, 0, Rahmen.right - Rahmen.left, Rahmen.bottom - Rahmen.top);
    Application->ProcessMessages();
    std::printf("the picture window's painting at a client of %d x %d\n", Flaeche.ClientWidth(), Flaeche.ClientHeight());
    std::printf("%10s %12s %12s %12s\n", "", "median us", "p95 us", "max us");
    Measure(0, [&] { RedrawWindow(Flaeche.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
    const DWORD GdiVorher = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD UserVorher = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 0; i < 1000; ++i) {
      Form1->MenuWuerfel5Wuerfel.Click();
      if (i % 50 == 0) Application->ProcessMessages();
    }
    Application->ProcessMessages();
    std::printf("GDI objects before / after 1,000 rolls with the picture open: %lu / %lu; USER objects: %lu / %lu\n",
                GdiVorher, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), UserVorher,
                GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    Form1->MenuWuerfelBild.Click();
  }

  // Part of every roll above; alone, it shows what speaking a result costs a roll.
  std::puts("the announcement alone: the live region's text and its event, with repaint");
  std::printf("%10s %12s %12s %12s\n", "lines", "median us", "p95 us", "max us");
  Measure(Form1->Log().LineCount, [] { Form1->Ansage1.Announce(L"Wurf 12: 6, 1, 3, 3, 5; Summe 18"); });

  std::puts("append and caret alone on a prefilled result area, with repaint");
  std::printf("%10s %12s %12s %12s\n", "lines", "median us", "p95 us", "max us");
  const std::wstring Line = L"12345.: 6 1 3 3 5";
  wuerfel::LogModel Log;
  auto Prefill = [&](unsigned ALength) {
    Form1->Memo1.Clear();
    std::wstring Block;
    Log = wuerfel::LogModel{};
    for (unsigned i = 0; i + 1 < ALength; ++i) {
      Block += Line + L"\r";
      Log.Append(Line.size());
    }
    Block.pop_back();
    Form1->Memo1.AppendLine(Block, 0);
  };
  for (unsigned Length : {10u, 1000u, 10000u, 100000u}) {
    Prefill(Length);
    Measure(Length, [&] {
      const std::size_t Position = Log.Length;
      Form1->Memo1.AppendLine(Line, Position);
      Form1->Memo1.SetCaret(Log.Append(Line.size()));
    });
  }

  // Other ways to append the same line and place the same caret, straight on the control, to
  // see which of the control's own steps grow with the text. What the user sees is the same in
  // each: the line at the end, the caret at its start, scrolled into view.
  const HWND Edit = Form1->Memo1.Handle();
  const std::wstring Text = Line + L"\r";
  auto Select = [&](LONG AFrom, LONG ATo) {
    CHARRANGE Range{AFrom, ATo};
    SendMessageW(Edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&Range));
  };
  auto Replace = [&] { SendMessageW(Edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Text.c_str())); };
  auto Caret = [&] {
    const LONG Start = static_cast<LONG>(Log.Append(Line.size()));
    Select(Start, Start);
    SendMessageW(Edit, EM_SCROLLCARET, 0, 0);
  };
  auto Length = [&] {
    GETTEXTLENGTHEX Query{GTL_NUMCHARS, 1200};
    return SendMessageW(Edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&Query), 0);
  };
  struct Way {
    const char* Name;
    std::function<void()> Append;
  };
  const Way Ways[] = {
      {"selection at the end by position, replace, caret by position (the program's way)",
       [&] { Select(LONG(Log.Length), LONG(Log.Length)); Replace(); Caret(); }},
      {"the same with the length asked twice, as TRichEdit::AppendLine checks it",
       [&] { Length(); Select(LONG(Log.Length), LONG(Log.Length)); Replace(); Length(); Caret(); }},
      {"selection at the end by -1/-1 (past the end), replace, caret by position",
       [&] { Select(-1, -1); Replace(); Caret(); }},
      {"selection at the end by position, EM_SETTEXTEX with ST_SELECTION, caret by position",
       [&] {
         Select(LONG(Log.Length), LONG(Log.Length));
         SETTEXTEX Set{ST_SELECTION | ST_KEEPUNDO, 1200};
         SendMessageW(Edit, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&Set), reinterpret_cast<LPARAM>(Text.c_str()));
         Caret();
       }},
      {"the program's way with redraw suspended around it",
       [&] {
         SendMessageW(Edit, WM_SETREDRAW, FALSE, 0);
         Select(LONG(Log.Length), LONG(Log.Length));
         Replace();
         Caret();
         SendMessageW(Edit, WM_SETREDRAW, TRUE, 0);
         InvalidateRect(Edit, nullptr, TRUE);
       }},
      {"selection and replace only, no caret (for comparison: not what the program shows)",
       [&] { Select(LONG(Log.Length), LONG(Log.Length)); Replace(); Log.Append(Line.size()); }},
      {"caret by position only, no append (for comparison)",
       [&] {
         const LONG Start = LONG(Log.Length - Line.size() - 1);
         Select(Start, Start);
         SendMessageW(Edit, EM_SCROLLCARET, 0, 0);
       }},
  };
  // The area holds 100,000 lines from above, and each way goes on appending to it: a few
  // hundred lines more do not change what is measured.
  std::printf("%10s %12s %12s %12s\n", "lines", "median us", "p95 us", "max us");
  for (const auto& W : Ways) {
    std::printf("%s\n", W.Name);
    Measure(Log.LineCount, W.Append);
  }
  Form1->Close();
}

}  // namespace

int wmain() {
  TApplication Anwendung(kFensterklasse);
  return RunProgramBlock(Block);
}
