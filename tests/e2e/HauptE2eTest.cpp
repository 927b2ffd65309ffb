// The main window driven by real keys: every row of the key table, with the focus in the result
// area and on a button, the numbering and the caret, Datei/Neu, and what the window shows at start.
#include "e2e/Treiber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace e2e;

class Hauptfenster : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(ProgramPath().empty()) << "DADOMAT_EXE is not set";
    StartToHeader(Program, Dir.Path(), Main, Memo);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SetNumLock(Main, true));
  }

  void TearDown() override {
    if (Main && IsWindow(Main)) PostMessageW(Main, WM_CLOSE, 0, 0);
    const auto Code = Program.WaitForExit();
    if (!Code) {
      SaveScreenshot(L"dadomat-e2e-teardown.bmp");
      for (HWND Window : Program.TopLevelWindows()) {
        ADD_FAILURE() << "still there: class " << Utf8(ClassName(Window))
                      << " title " << Utf8(WindowText(Window))
                      << (IsWindowVisible(Window) ? " visible" : " hidden");
      }
    }
    EXPECT_EQ(Code, std::optional<DWORD>(0));
  }

  std::vector<std::wstring> Lines() const { return ResultLines(Main); }
  // Datei, Neu puts a new result area in place of the old one, so it is looked up each time.
  HWND Area() const { return ResultArea(Main); }
  bool WaitForLines(std::size_t ACount) const {
    return WaitUntil([&] { return Lines().size() == ACount; });
  }
  // The number of dice in a result line "N.: d d d".
  static int DiceIn(const std::wstring& ALine) {
    const auto Colon = ALine.find(L".:");
    return Colon == std::wstring::npos ? -1 : static_cast<int>((ALine.size() - Colon - 2) / 2);
  }
  HWND Button(int ANumber) const { return FindChild(Main, L"Button", L"&" + std::to_wstring(ANumber) + L" Würfel"); }
  // Tab moves the focus along Button1..Button5, Memo1; at most six steps reach any of them.
  bool TabTo(HWND AControl) {
    for (int i = 0; i < 6 && FocusedControl(Main) != AControl; ++i) {
      const HWND Before = FocusedControl(Main);
      PressKey(VK_TAB);
      WaitUntil([&] { return FocusedControl(Main) != Before; }, 3s);
    }
    return FocusedControl(Main) == AControl;
  }
  HWND OpenMenu() const {
    for (HWND Window : Program.TopLevelWindows()) {
      if (IsWindowVisible(Window) && ClassName(Window) == L"#32768") return Window;
    }
    return nullptr;
  }
  bool MenuOpen() const { return OpenMenu() != nullptr; }
  // The menu bar keeps the keyboard (menu mode) after its popup has closed, until a second Esc.
  bool InMenuMode() const {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(Main, nullptr), &Info) && (Info.flags & GUI_INMENUMODE);
  }

  ScratchDir Dir;
  Process Program;
  HWND Main = nullptr;
  HWND Memo = nullptr;
};

TEST_F(Hauptfenster, StartShowsTitleStatusTextHeaderAndCaretAtZero) {
  EXPECT_EQ(WindowText(Main), L"Dadomat V1.01");
  HWND Status = FindChild(Main, L"msctls_statusbar32");
  ASSERT_TRUE(Status);
  std::wstring Text = WindowText(Status);
  // A leading tab is how the bar centres its text; it is not part of what is shown.
  if (!Text.empty() && Text[0] == L'\t') Text.erase(0, 1);
  EXPECT_EQ(Text, L"Taste 1-5 würfelt mit 1-5 Würfel; Leertaste/Eingabe würfelt nochmals");
  EXPECT_EQ(Lines(), std::vector<std::wstring>{L"Gewürfelt wurde:"});
  EXPECT_EQ(Selection(Area()), std::make_pair(DWORD{0}, DWORD{0}));
}

TEST_F(Hauptfenster, RollsAreNumberedFromOneAndTheCaretStandsAtTheNewLine) {
  PressKey('3');
  PressKey('3');
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForLines(4));
  PressKey(VK_SPACE);
  ASSERT_TRUE(WaitForLines(5));
  const auto L = Lines();
  std::size_t Start = 0;
  for (std::size_t k = 1; k < L.size(); ++k) {
    Start += L[k - 1].size() + 1;
    EXPECT_EQ(L[k].substr(0, L[k].find(L':') + 1), std::to_wstring(k) + L".:") << L[k];
    EXPECT_EQ(DiceIn(L[k]), 3) << L[k];
    for (std::size_t i = L[k].find(L':') + 1; i < L[k].size(); i += 2) {
      EXPECT_EQ(L[k][i], L' ') << L[k];
      EXPECT_TRUE(L[k][i + 1] >= L'1' && L[k][i + 1] <= L'6') << L[k];
    }
  }
  // The caret is on the first character of the newest line: all earlier lines plus their breaks.
  EXPECT_EQ(Selection(Area()), std::make_pair(static_cast<DWORD>(Start), static_cast<DWORD>(Start)));
}

TEST_F(Hauptfenster, DateiNeuRestartsTheNumberingAndFocusesTheResultArea) {
  PressKey('2');
  PressKey('2');
  ASSERT_TRUE(WaitForLines(3));
  ASSERT_TRUE(TabTo(Button(2)));
  PressKey('N', Ctrl);
  ASSERT_TRUE(WaitForLines(1));
  EXPECT_TRUE(WaitUntil([&] { return FocusedControl(Main) == Area(); }));
  EXPECT_EQ(Selection(Area()), std::make_pair(DWORD{0}, DWORD{0}));
  PressKey('4');
  ASSERT_TRUE(WaitForLines(2));
  EXPECT_EQ(Lines()[1].substr(0, 3), L"1.:");
  EXPECT_EQ(DiceIn(Lines()[1]), 4);
}

// The longest time the window took to answer a message sent to it, looked at every few
// milliseconds by a thread of its own for as long as the object lives.
class Antwortzeiten {
public:
  explicit Antwortzeiten(HWND AWindow)
      : FThread([this, AWindow] {
          while (!FStop) {
            const auto Start = std::chrono::steady_clock::now();
            DWORD_PTR Result = 0;
            // No SMTO_ABORTIFHUNG: a window that stops answering must be waited for, not skipped.
            const bool Answered = SendMessageTimeoutW(AWindow, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &Result);
            const auto Wait = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - Start);
            if (Wait > FLongest) FLongest = Wait;
            if (!Answered && IsWindow(AWindow)) FLongest = std::max(FLongest, Millis(30000));
            ++FAnswers;
            Sleep(5);
          }
        }) {}
  ~Antwortzeiten() { Stop(); }
  Antwortzeiten(const Antwortzeiten&) = delete;
  Antwortzeiten& operator=(const Antwortzeiten&) = delete;
  // Ends the watch; the longest wait seen and how often the window was asked.
  std::pair<Millis, int> Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    return {FLongest, FAnswers};
  }

private:
  std::atomic<bool> FStop{false};
  // Written by the watching thread only, read after it has ended.
  Millis FLongest{0};
  int FAnswers = 0;
  std::thread FThread;
};

// The text length the area reports (each line break as CR LF), which it knows without walking
// its text, unlike the text itself; 0 when it does not answer.
std::size_t TextLength(HWND AEdit) {
  DWORD_PTR Length = 0;
  SendMessageTimeoutW(AEdit, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000, &Length);
  return Length;
}

// Datei, Neu in a log of 10,000 typed rolls. The rolls are typed in batches of 500 keys, each
// worked off before the next is typed, and counted by the area's text length, which grows by a
// known amount per line. Ctrl+N is pressed as a person does; from just before it until the
// header has held for a while, another thread keeps sending the window a message and notes the
// longest wait for its answer: the window must answer within 2 s throughout.
TEST_F(Hauptfenster, NeuInALogOf10000LinesLeavesTheHeaderAndTheWindowAnswersThroughout) {
  constexpr unsigned Wuerfe = 10000;
  constexpr unsigned Stapel = 500;
  // One roll alone shows what a line break adds to the length.
  const std::size_t Kopf = TextLength(Area());
  PressKey('1');
  ASSERT_TRUE(WaitForLines(2));
  const std::size_t Umbruch = TextLength(Area()) - Kopf - Lines()[1].size();
  ASSERT_TRUE(Umbruch == 1 || Umbruch == 2) << Umbruch;
  auto LaengeNach = [&](unsigned AZeilen) {
    std::size_t Laenge = Kopf;
    for (unsigned k = 1; k <= AZeilen; ++k) Laenge += std::to_wstring(k).size() + 4 + Umbruch;  // "k.: d"
    return Laenge;
  };
  for (unsigned Getippt = 1; Getippt < Wuerfe;) {
    const unsigned Jetzt = std::min(Stapel, Wuerfe - Getippt);
    for (unsigned i = 0; i < Jetzt; ++i) ASSERT_TRUE(PressKey('1'));
    Getippt += Jetzt;
    const std::size_t Soll = LaengeNach(Getippt);
    ASSERT_TRUE(WaitUntil([&] { return TextLength(Area()) >= Soll; }, 60s))
        << "after " << Getippt << " keys: length " << TextLength(Area()) << ", expected " << Soll;
  }
  std::vector<std::wstring> Vorher = Lines();
  ASSERT_EQ(Vorher.size(), Wuerfe + 1);
  for (unsigned k = 1; k <= Wuerfe; ++k) {
    ASSERT_EQ(Vorher[k].substr(0, Vorher[k].size() - 2), std::to_wstring(k) + L".:") << Utf8(Vorher[k]);
  }

  Antwortzeiten Antworten(Main);
  PressKey('N', Ctrl);
  EXPECT_TRUE(WaitUntil([&] { return Lines() == std::vector<std::wstring>{L"Gewürfelt wurde:"}; }, 60s))
      << Lines().size() << " lines";
  // The header alone, for good, in the one result area, the caret before its first character.
  EXPECT_TRUE(HoldsFor([&] { return Lines() == std::vector<std::wstring>{L"Gewürfelt wurde:"}; }));
  EXPECT_EQ(FindChildren(Main, ClassName(Area())).size(), 1u);
  EXPECT_EQ(Selection(Area()), std::make_pair(DWORD{0}, DWORD{0}));
  const auto [Laengste, Gefragt] = Antworten.Stop();
  EXPECT_LE(Laengste, 2000ms) << "the window did not answer for " << Laengste.count() << " ms";
  EXPECT_GT(Gefragt, 10) << "the watch asked too seldom to say anything";

  // The numbering starts again at 1.
  PressKey('1');
  ASSERT_TRUE(WaitForLines(2));
  EXPECT_EQ(Lines()[1].substr(0, 3), L"1.:");
}

TEST_F(Hauptfenster, RepeatBeforeAnyRollRollsOneDie) {
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitForLines(2));
  EXPECT_EQ(DiceIn(Lines()[1]), 1);
}

// The context menu from the keyboard (Shift+F10 and the context-menu key), and Ctrl+C, which
// follows the selection as it is now, whatever the menu showed when it last opened. Whether
// "Kopieren" is enabled is seen by choosing it with its access key: only an enabled item copies.
TEST_F(Hauptfenster, TheContextMenuFromTheKeyboardAndCtrlCFollowTheSelection) {
  PressKey('3');
  ASSERT_TRUE(WaitForLines(2));
  // The clipboard is read only once its sequence number shows that the program has written
  // it: opening it earlier could make the program's own copy fail.
  DWORD Sequenz = 0;
  const auto Vorher = [&] {
    ASSERT_TRUE(SetClipboardText(L"vorher"));
    Sequenz = GetClipboardSequenceNumber();
  };
  const auto Unveraendert = [&] { return GetClipboardSequenceNumber() == Sequenz; };
  const auto Kopiert = [&] {
    if (!WaitUntil([&] { return !Unveraendert(); })) return false;
    return WaitUntil([&] {
      const auto Text = ClipboardText();
      return Text && Text->rfind(L"Gewürfelt wurde:", 0) == 0 && Text->find(Lines()[1]) != std::wstring::npos;
    });
  };
  const auto Waehlen = [&](WORD AOpenKey, unsigned AModifiers, wchar_t AItemKey) {
    PressKey(AOpenKey, AModifiers);
    if (!WaitUntil([&] { return MenuOpen(); })) return false;
    // Opened from the keyboard, the menu stands at the result area's top-left corner, not at
    // the pointer's place or the screen's corner.
    POINT Ecke{0, 0};
    ClientToScreen(Area(), &Ecke);
    RECT Menue{};
    GetWindowRect(OpenMenu(), &Menue);
    EXPECT_EQ(std::make_pair(Menue.left, Menue.top), std::make_pair(Ecke.x, Ecke.y))
        << "the context menu is not at the result area's corner";
    PressKey(static_cast<WORD>(AItemKey));
    // A disabled item leaves the menu open; Esc closes it then.
    if (!WaitUntil([&] { return !MenuOpen(); }, 2s)) PressKey(VK_ESCAPE);
    return WaitUntil([&] { return !MenuOpen(); });
  };

  // Nothing selected: the menu offers "Kopieren" disabled, so choosing it copies nothing.
  ASSERT_EQ(Selection(Area()).first, Selection(Area()).second);
  Vorher();
  ASSERT_TRUE(Waehlen(VK_F10, Shift, L'K')) << "Shift+F10 opens no context menu";
  EXPECT_TRUE(HoldsFor(Unveraendert, 300ms)) << "a disabled Kopieren copied";

  // Ctrl+A then Ctrl+C copies, though the menu last showed Kopieren disabled.
  PressKey('A', Ctrl);
  ASSERT_TRUE(WaitUntil([&] { return Selection(Area()).first == 0 && Selection(Area()).second > 16; }));
  PressKey('C', Ctrl);
  EXPECT_TRUE(Kopiert()) << "Ctrl+C after an empty context menu: " << Utf8(ClipboardText().value_or(L"(none)"));

  // With the selection, the context-menu key's menu has Kopieren enabled.
  Vorher();
  ASSERT_TRUE(Waehlen(VK_APPS, None, L'K')) << "the context-menu key opens no context menu";
  EXPECT_TRUE(Kopiert()) << "Kopieren with a selection: " << Utf8(ClipboardText().value_or(L"(none)"));

  // The selection gone again (a roll puts the caret at the new line): Ctrl+C copies nothing,
  // though the menu last showed Kopieren enabled.
  PressKey('1');
  ASSERT_TRUE(WaitForLines(3));
  ASSERT_TRUE(WaitUntil([&] { return Selection(Area()).first == Selection(Area()).second; }));
  Vorher();
  PressKey('C', Ctrl);
  EXPECT_TRUE(HoldsFor(Unveraendert, 300ms)) << "Ctrl+C without a selection copied";

  // "Alles markieren" is in the menu from either key.
  ASSERT_TRUE(Waehlen(VK_APPS, None, L'A'));
  EXPECT_TRUE(WaitUntil([&] { return Selection(Area()).first == 0 && Selection(Area()).second > 16; }));
  PressKey('1');
  ASSERT_TRUE(WaitForLines(4));
  ASSERT_TRUE(Waehlen(VK_F10, Shift, L'A'));
  EXPECT_TRUE(WaitUntil([&] { return Selection(Area()).first == 0 && Selection(Area()).second > 16; }));
}

// What a key does, seen from outside.
enum class Wirkung { Roll, Nothing, New, SelectAll, Copy, MenuOpens };

struct TastenFall {
  const char* Name;
  WORD Key;
  unsigned Modifiers;
  Wirkung Effect;
  int Dice;  // for Roll: the number of dice of the new line
};

// Each row starts after a two-dice roll, so a repeat roll shows two dice and differs from
// pressing a button or a digit.
const TastenFall FokusImErgebnis[] = {
    {"1", '1', None, Wirkung::Roll, 1},
    {"2", '2', None, Wirkung::Roll, 2},
    {"3", '3', None, Wirkung::Roll, 3},
    {"4", '4', None, Wirkung::Roll, 4},
    {"5", '5', None, Wirkung::Roll, 5},
    {"Enter", VK_RETURN, None, Wirkung::Roll, 2},
    {"Shift+Enter", VK_RETURN, Shift, Wirkung::Roll, 2},
    {"Space", VK_SPACE, None, Wirkung::Roll, 2},
    {"Ctrl+N", 'N', Ctrl, Wirkung::New, 0},
    {"Ctrl+A", 'A', Ctrl, Wirkung::SelectAll, 0},
    {"Ctrl+C", 'C', Ctrl, Wirkung::Copy, 0},
    // Letzten Wurf ansagen: what it says is heard in AnsageE2eTest.cpp; here, that it does nothing else.
    {"Ctrl+L", 'L', Ctrl, Wirkung::Nothing, 0},
    {"Alt+1", '1', Alt, Wirkung::Roll, 1},
    {"Alt+3", '3', Alt, Wirkung::Roll, 3},
    {"Alt+5", '5', Alt, Wirkung::Roll, 5},
    {"Numpad 3", VK_NUMPAD3, None, Wirkung::Nothing, 0},
};

const TastenFall MenuesImErgebnis[] = {
    {"Alt+D", 'D', Alt, Wirkung::MenuOpens, 0},
    {"Alt+W", 'W', Alt, Wirkung::MenuOpens, 0},
    {"Alt+A", 'A', Alt, Wirkung::MenuOpens, 0},
    {"Alt+H", 'H', Alt, Wirkung::MenuOpens, 0},
};

// With the focus on button 4 (reached by Tab), after a two-dice roll.
const TastenFall FokusAufKnopf[] = {
    {"3", '3', None, Wirkung::Roll, 3},
    {"Enter", VK_RETURN, None, Wirkung::Roll, 2},
    {"Shift+Enter", VK_RETURN, Shift, Wirkung::Nothing, 0},
    {"Space", VK_SPACE, None, Wirkung::Roll, 4},
    {"Ctrl+N", 'N', Ctrl, Wirkung::New, 0},
    {"Ctrl+A", 'A', Ctrl, Wirkung::Nothing, 0},
    {"Ctrl+C", 'C', Ctrl, Wirkung::Nothing, 0},
    {"Ctrl+L", 'L', Ctrl, Wirkung::Nothing, 0},
    {"Alt+1", '1', Alt, Wirkung::Roll, 1},
    {"Alt+5", '5', Alt, Wirkung::Roll, 5},
    {"Numpad 1", VK_NUMPAD1, None, Wirkung::Roll, 1},
    {"Numpad 5", VK_NUMPAD5, None, Wirkung::Roll, 5},
    {"Alt+D", 'D', Alt, Wirkung::MenuOpens, 0},
    {"Alt+H", 'H', Alt, Wirkung::MenuOpens, 0},
};

class Tastentabelle : public Hauptfenster {
protected:
  void Check(const TastenFall& ARow, bool AOnButton) {
    SCOPED_TRACE(std::string(AOnButton ? "focus on button 4, key " : "focus in result area, key ") + ARow.Name);
    const std::size_t Start = Lines().size();
    PressKey('2');
    ASSERT_TRUE(WaitForLines(Start + 1));
    if (AOnButton) {
      ASSERT_TRUE(TabTo(Button(4)));
    }
    ASSERT_TRUE(SetClipboardText(L"vorher"));
    const DWORD Sequence = GetClipboardSequenceNumber();
    if (ARow.Effect == Wirkung::Copy) {
      // Copying needs a selection: all of the text, and the copy key only once it is selected.
      PressKey('A', Ctrl);
      ASSERT_TRUE(WaitUntil([&] { return Selection(Area()).first == 0 && Selection(Area()).second > 16; }));
    }
    const std::size_t Before = Lines().size();
    PressKey(ARow.Key, ARow.Modifiers);
    // A keypad key types a digit only while Num Lock is on in the program's thread. Under Wine
    // the toggle state read through an attached thread does not always match the program's, so
    // when a digit row sees no roll, Num Lock is pressed once and the key pressed again: one of
    // the two states is "on", and in it the digit must press its button.
    const bool Keypad = ARow.Key >= VK_NUMPAD0 && ARow.Key <= VK_NUMPAD9;
    if (Keypad && ARow.Effect == Wirkung::Roll && !WaitUntil([&] { return Lines().size() == Before + 1; }, 3s)) {
      PressKey(VK_NUMLOCK);
      PressKey(ARow.Key, ARow.Modifiers);
    }
    switch (ARow.Effect) {
      case Wirkung::Roll:
        ASSERT_TRUE(WaitForLines(Before + 1));
        EXPECT_EQ(DiceIn(Lines().back()), ARow.Dice) << Lines().back();
        EXPECT_TRUE(WaitUntil([&] { return FocusedControl(Main) == Area(); }));
        break;
      case Wirkung::New:
        EXPECT_TRUE(WaitForLines(1));
        break;
      case Wirkung::SelectAll: {
        // Every line and its break; the control may count its closing paragraph mark as well.
        DWORD Length = 0;
        for (const auto& Line : Lines()) Length += static_cast<DWORD>(Line.size()) + 1;
        EXPECT_TRUE(WaitUntil([&] { return Selection(Area()).first == 0 && Selection(Area()).second >= Length; }))
            << Selection(Area()).first << ".." << Selection(Area()).second << " of " << Length;
        break;
      }
      case Wirkung::Copy:
      {
        // The clipboard is opened only once its sequence number shows that the program has
        // taken it: opening it earlier could make the program's own copy fail.
        ASSERT_TRUE(WaitUntil([&] { return GetClipboardSequenceNumber() != Sequence; }));
        std::optional<std::wstring> Text;
        EXPECT_TRUE(WaitUntil([&] {
          Text = ClipboardText();
          return Text && Text->rfind(L"Gewürfelt wurde:", 0) == 0;
        })) << Utf8(Text.value_or(L"(none)"));
        break;
      }
      case Wirkung::MenuOpens:
        EXPECT_TRUE(WaitUntil([&] { return MenuOpen(); }));
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !MenuOpen(); }));
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !InMenuMode(); }));
        break;
      case Wirkung::Nothing: {
        // A one-die roll after the key (the row starts after a two-dice roll, and no key of
        // these rows would roll one die): once its line is there, a line the key added would
        // stand before it, so the follow-up's own number must be the count before the key.
        PressKey('1');
        ASSERT_TRUE(WaitUntil([&] { return Lines().size() > Before && DiceIn(Lines().back()) == 1; }))
            << "no follow-up line";
        const auto L = Lines();
        EXPECT_EQ(L.back().substr(0, L.back().find(L':') + 1), std::to_wstring(Before) + L".:") << L.back();
        EXPECT_EQ(L.size(), Before + 1);
        EXPECT_EQ(ClipboardText(), std::optional<std::wstring>(L"vorher"));
        break;
      }
    }
  }
};

TEST_F(Tastentabelle, FocusInTheResultArea) {
  for (const TastenFall& Row : FokusImErgebnis) {
    Check(Row, false);
    if (HasFatalFailure()) return;
    if (FocusedControl(Main) != Area()) PressKey('N', Ctrl);  // back to the usual state
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(Main) == Area(); })) << Row.Name;
  }
}

TEST_F(Tastentabelle, MenuAccessKeysWithFocusInTheResultArea) {
  for (const TastenFall& Row : MenuesImErgebnis) {
    Check(Row, false);
    if (HasFatalFailure()) return;
  }
}

TEST_F(Tastentabelle, FocusOnAButton) {
  for (const TastenFall& Row : FokusAufKnopf) {
    Check(Row, true);
    if (HasFatalFailure()) return;
    if (FocusedControl(Main) != Area()) PressKey('N', Ctrl);
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(Main) == Area(); })) << Row.Name;
  }
}

TEST_F(Hauptfenster, TabOrderIsButtonOneToFiveThenTheResultArea) {
  const HWND Order[] = {Button(1), Button(2), Button(3), Button(4), Button(5), Area()};
  for (HWND Expected : Order) {
    const HWND Before = FocusedControl(Main);
    PressKey(VK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return FocusedControl(Main) != Before; }, 3s));
    EXPECT_EQ(FocusedControl(Main), Expected) << WindowText(FocusedControl(Main)).size();
  }
}

}  // namespace
