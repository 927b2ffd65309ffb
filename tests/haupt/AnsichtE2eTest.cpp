// The main window's geometry and appearance settings, driven as a person does: the program is
// started, keys are typed, and what is on screen and in the registry is looked at.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "e2e/Treiber.h"
#include "komponenten/Handles.h"

namespace {

using namespace e2e;

// The program's real settings key, not a scratch key: every test on the fixture below deletes it
// before and after, so settings stored under this account do not survive a run.
constexpr wchar_t Schluessel[] = L"Software\\Dadomat";
constexpr wchar_t Dialogtitel[] = L"Schrifthintergrund wählen";

RECT Arbeitsbereich() {
  RECT R{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &R, 0);
  return R;
}

RECT Fensterrechteck(HWND W) {
  RECT R{};
  GetWindowRect(W, &R);
  return R;
}

std::string Zeige(const RECT& R) {
  return "(" + std::to_string(R.left) + ", " + std::to_string(R.top) + ") - (" + std::to_string(R.right) + ", " +
         std::to_string(R.bottom) + ")";
}

bool Gleich(const RECT& A, const RECT& B) {
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

// The outer rectangle the main window must have: full work-area width, 80 % of its height.
RECT Soll(bool Maximiert) {
  // With a work area of (0, 40) - (1024, 768), H is 728 * 80 / 100 = 582 after truncation and Top
  // is (768 - 40 - 582) / 2 + 40 = 113. Maximised, only Top changes, to 40; the size is the same
  // in both states.
  const RECT A = Arbeitsbereich();
  const int W = A.right - A.left;
  const int H = (A.bottom - A.top) * 80 / 100;
  const int Top = Maximiert ? A.top : (A.bottom - A.top - H) / 2 + A.top;
  return {A.left, Top, A.left + W, Top + H};
}

// The result is ignored on purpose of use: on a first run there is no key to delete, and that is
// fine.
void SchluesselLoeschen() { RegDeleteTreeW(HKEY_CURRENT_USER, Schluessel); }

// Gives nullopt for a missing value as well as for one of another type. Data longer than four
// bytes already fails in the call, and a shorter value of another type is caught by the check of
// Typ. A comparison such as Dword(Name) == 3u is simply false for nullopt, so it can be polled.
std::optional<DWORD> Dword(const wchar_t* Name) {
  DWORD Wert = 0, Bytes = sizeof Wert, Typ = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, Schluessel, Name, RRF_RT_ANY, &Typ, &Wert, &Bytes) != ERROR_SUCCESS ||
      Typ != REG_DWORD) {
    return std::nullopt;
  }
  return Wert;
}

// Creates the key if it is missing, which it is right after SchluesselLoeschen. A failed ASSERT
// leaves only this helper, not the test that called it.
void Setzen(const wchar_t* Name, DWORD Typ, const void* Daten, DWORD Bytes) {
  UniqueHkey Key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Schluessel, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, Key.put(), nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(Key.get(), Name, 0, Typ, static_cast<const BYTE*>(Daten), Bytes), ERROR_SUCCESS);
}

DWORD AnzahlWerte() {
  UniqueHkey Key;
  // 9999 stands for a key that cannot be opened, so that a test expecting 0 values also proves
  // that the key exists.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Schluessel, 0, KEY_READ, Key.put()) != ERROR_SUCCESS) return 9999;
  DWORD Anzahl = 0;
  RegQueryInfoKeyW(Key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &Anzahl, nullptr, nullptr, nullptr,
                   nullptr);
  return Anzahl;
}

// ASSERT_TRUE contains a return, which a destructor cannot hold in that form; wrapped in this
// function, it can be used from one, as the 144 dpi test does.
void DpiSetzen(DWORD Dpi) { ASSERT_TRUE(SetDpiForNewStarts(Dpi)); }

// The name is widened character by character, so it must stay ASCII. The folder is relative to the
// working directory of the test run.
void Bildschirmfoto(HWND Fenster, const std::string& Name) {
  SaveWindowPicture(Fenster, L"artefacts\\" + std::wstring(Name.begin(), Name.end()) + L".bmp");
}

// The rectangle of a child in its top-level window's client coordinates.
RECT Kind(HWND Fenster, HWND Kindfenster) {
  RECT R = Fensterrechteck(Kindfenster);
  // A null source window means screen coordinates, which is what GetWindowRect delivers. The count
  // of 2 maps the rectangle as its two corner points.
  MapWindowPoints(nullptr, Fenster, reinterpret_cast<POINT*>(&R), 2);
  return R;
}

// Each test starts without a settings key and drives the one process held in Programm. Starten and
// DialogOeffnen return nullptr when their window does not come up, so callers assert on the handle
// before using it.
class Ansicht : public ::testing::Test {
protected:
  void SetUp() override { SchluesselLoeschen(); }
  void TearDown() override {
    // The process goes first, so that it cannot write to the key after it was deleted. This also
    // cleans up after a test that an ASSERT ended early, with the program still running.
    Programm.Kill();
    SchluesselLoeschen();
  }

  // The main window once it is up: header written and the focus in the result area, so that no
  // key of the test meets a start that still moves the focus.
  HWND Starten() {
    if (!Programm.Start(StartOptions{})) return nullptr;
    const HWND Haupt = Programm.WaitForWindow();
    if (!Haupt) return nullptr;
    WaitUntil([&] { return !ResultLines(Haupt).empty() && FocusedControl(Haupt) == ResultArea(Haupt); });
    return Haupt;
  }

  // Opens the colour dialog the way a person does: Alt+A, then the item's access key.
  HWND DialogOeffnen(HWND Haupt) {
    // PressKey takes no window, so the keys go wherever the focus is; the main window has to be in
    // front before the first one.
    if (!BringToFront(Haupt)) return nullptr;
    PressKey('A', Alt);
    PressKey('H');
    const HWND Dialog = Programm.WaitForWindow(Dialogtitel);
    // A person types into the dialog once it has come up with the focus in its list.
    if (Dialog && !WaitUntil([&] {
          return GetForegroundWindow() == Dialog && FocusedControl(Dialog) == FindChild(Dialog, L"ListBox");
        })) {
      // This records a failure but does not stop: the dialog is still returned and the test goes
      // on with it.
      ADD_FAILURE() << "the dialog came up without the focus in its list; foreground "
                    << GetForegroundWindow() << ", dialog " << Dialog << ", focus " << FocusedControl(Dialog);
    }
    return Dialog;
  }

  // The zero-based index of the selected entry, the same number that is saved as HintColor; -1 if
  // nothing is selected.
  int Auswahl(HWND Dialog) {
    return static_cast<int>(SendMessageW(FindChild(Dialog, L"ListBox"), LB_GETCURSEL, 0, 0));
  }

  Process Programm;
};

TEST_F(Ansicht, FirstStartCreatesAnEmptyKeyAndFillsTheWorkArea) {
  const HWND Haupt = Starten();
  ASSERT_TRUE(Haupt);
  EXPECT_TRUE(WaitUntil([&] { return Gleich(Fensterrechteck(Haupt), Soll(false)); }))
      << "window " << Zeige(Fensterrechteck(Haupt)) << ", expected " << Zeige(Soll(false));
  EXPECT_EQ(AnzahlWerte(), 0u) << "the key must exist and stay empty until a choice is confirmed";

  // The result area spans the second to the fourth button; the row sits 10 pixels above the bar.
  const std::vector<HWND> Buttons = FindChildren(Haupt, L"Button");
  // An assertion rather than an expectation, because the loop below indexes five buttons.
  ASSERT_EQ(Buttons.size(), 5u);
  RECT B[5];
  for (int i = 0; i < 5; ++i) B[i] = Kind(Haupt, Buttons[static_cast<size_t>(i)]);
  const RECT Memo = Kind(Haupt, ResultArea(Haupt));
  const RECT Status = Kind(Haupt, FindChild(Haupt, L"msctls_statusbar32"));
  RECT Client{};
  GetClientRect(Haupt, &Client);
  EXPECT_EQ(Status.bottom, Client.bottom);
  EXPECT_EQ(Status.right - Status.left, Client.right);
  EXPECT_EQ(B[0].bottom + 10, Status.top);
  EXPECT_EQ(Memo.top, 10);
  EXPECT_EQ(Memo.bottom + 10, B[0].top);
  EXPECT_EQ(Memo.left, B[1].left);
  EXPECT_EQ(Memo.right, B[3].right);
  // Five buttons of 125 pixels leave six gaps. For a client width of 1024 that is (1024 - 625) / 6
  // = 66, so the buttons start at 66, 257, 448, 639 and 830. The remainder of 3 pixels ends up at
  // the right edge, where 69 are left.
  const int Luecke = (Client.right - 5 * 125) / 6;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(B[i].left, Luecke + i * (125 + Luecke)) << "Button" << i + 1;
    EXPECT_EQ(B[i].right - B[i].left, 125) << "Button" << i + 1;
  }
  Bildschirmfoto(Haupt, "hauptfenster-96dpi");
}

TEST_F(Ansicht, MaximiseMovesToTheTopLeftAndNoSizeChangeSticks) {
  const HWND Haupt = Starten();
  ASSERT_TRUE(Haupt);
  ASSERT_TRUE(WaitUntil([&] { return Gleich(Fensterrechteck(Haupt), Soll(false)); }));

  // Posting returns before the program has handled the command, hence the polling. The zoomed
  // state and the rectangle are checked together, since the rectangle alone would not show that
  // the window counts as maximised.
  PostMessageW(Haupt, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(WaitUntil([&] { return IsZoomed(Haupt) && Gleich(Fensterrechteck(Haupt), Soll(true)); }))
      << "maximised window " << Zeige(Fensterrechteck(Haupt)) << ", expected " << Zeige(Soll(true));

  PostMessageW(Haupt, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsZoomed(Haupt) && Gleich(Fensterrechteck(Haupt), Soll(false)); }))
      << "restored window " << Zeige(Fensterrechteck(Haupt));

  // What a drag on the sizing border asks for: a new size through the window's own placement.
  const RECT Vorher = Fensterrechteck(Haupt);
  // Without SWP_ASYNCWINDOWPOS the call returns only after the window has dealt with the request,
  // so the rectangle can be read at once. Only the size is compared, not the position.
  SetWindowPos(Haupt, nullptr, Vorher.left, Vorher.top, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT Nachher = Fensterrechteck(Haupt);
  EXPECT_EQ(Nachher.right - Nachher.left, Vorher.right - Vorher.left);
  EXPECT_EQ(Nachher.bottom - Nachher.top, Vorher.bottom - Vorher.top);
}

TEST_F(Ansicht, TheColourDialogSavesOnEnterOnlyAndTheChoiceSurvivesARestart) {
  HWND Haupt = Starten();
  ASSERT_TRUE(Haupt);
  HWND Dialog = DialogOeffnen(Haupt);
  ASSERT_TRUE(Dialog) << "the colour dialog did not open";
  EXPECT_EQ(Auswahl(Dialog), 1) << "Weiß is the first start's background";
  Bildschirmfoto(Dialog, "farbdialog-96dpi");
  // Two steps down from entry 1 select entry 3, the number expected in the registry.
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([] { return Dword(L"HintColor") == 3u; })) << "Enter must save entry 3";
  // Confirming a colour writes the font's values too, although only the background was chosen. The
  // font values below are the defaults that AnsichtRegistryTest.cpp expects from an empty key.
  EXPECT_EQ(AnzahlWerte(), 6u);
  EXPECT_EQ(Dword(L"FontSize"), 14u);
  EXPECT_EQ(Dword(L"FontColor"), 0xFF000008u);
  EXPECT_EQ(Dword(L"FontStyle"), 0u);

  Dialog = DialogOeffnen(Haupt);
  ASSERT_TRUE(Dialog);
  EXPECT_EQ(Auswahl(Dialog), 3);
  // Moves the selection off the saved entry, so that a save on Esc would change HintColor from 3.
  PressKey(VK_DOWN);
  PressKey(VK_ESCAPE);
  // Reading the registry before the dialog is gone could miss a save that Esc had triggered.
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(Dialog); }));
  EXPECT_EQ(Dword(L"HintColor"), 3u) << "Esc must not save";

  PressKey(VK_F4, Alt);
  ASSERT_EQ(Programm.WaitForExit(), 0u);
  EXPECT_EQ(Dword(L"HintColor"), 3u) << "nothing is saved at exit";

  // The key is deleted only in SetUp and TearDown, so this second start finds what the first one
  // saved.
  Haupt = Starten();
  ASSERT_TRUE(Haupt);
  Dialog = DialogOeffnen(Haupt);
  ASSERT_TRUE(Dialog);
  EXPECT_EQ(Auswahl(Dialog), 3) << "the saved entry is loaded at the next start";
  PressKey(VK_ESCAPE);
}

// Wine's font dialog in the test prefix does not preselect the current face (it offers its first
// face instead), so what is checked is that a confirmation saves all six values with their types
// and gives the focus back, not which face the dialog returned.
TEST_F(Ansicht, ConfirmingTheFontDialogSavesAllSixAndGivesTheFocusBack) {
  const HWND Haupt = Starten();
  ASSERT_TRUE(Haupt);
  ASSERT_TRUE(BringToFront(Haupt));
  const HWND Memo = ResultArea(Haupt);
  // The focus must be in the result area before the dialog opens, or the check at the end could
  // not show that it came back.
  ASSERT_TRUE(WaitUntil([&] { return FocusedControl(Haupt) == Memo; }));
  PressKey('A', Alt);
  PressKey('S');
  HWND Schriftdialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND W : Programm.TopLevelWindows()) {
      // The font dialog is recognised by the standard dialog class and by being visible, not by
      // its title. The handle found here is kept for the check of the foreground window.
      if (W != Haupt && IsWindowVisible(W) && ClassName(W) == L"#32770") Schriftdialog = W;
    }
    return Schriftdialog != nullptr && GetForegroundWindow() == Schriftdialog;
  })) << "the font dialog did not come up";
  EXPECT_EQ(AnzahlWerte(), 0u);
  PressKey(VK_RETURN);
  // Waits for the full count before looking at single values, which might otherwise be read in the
  // middle of a save.
  EXPECT_TRUE(WaitUntil([] { return AnzahlWerte() == 6u; }));
  EXPECT_EQ(Dword(L"HintColor"), 1u);
  for (const wchar_t* Wert : {L"FontSize", L"FontColor", L"FontCharSet", L"FontStyle"}) {
    // The names are wide strings, so the message gives their length instead: 8 is FontSize, 11 is
    // FontCharSet, and 9 is FontColor or FontStyle.
    EXPECT_TRUE(Dword(Wert).has_value()) << "a DWORD value " << static_cast<int>(wcslen(Wert));
  }
  wchar_t Name[64] = {};
  DWORD Bytes = sizeof Name;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, Schluessel, L"FontName", RRF_RT_REG_SZ, nullptr, Name, &Bytes),
            ERROR_SUCCESS);
  EXPECT_GT(wcslen(Name), 0u);
  EXPECT_TRUE(WaitUntil([&] { return FocusedControl(Haupt) == Memo; })) << "the result area must have the focus again";
}

// One damaged registry value and the error text it must lead to. Daten holds the raw bytes as
// stored, low byte first: {'1', 0, '4', 0, 0, 0} is the text "14" with its terminating zero.
struct KaputtCase {
  const char* Name;
  const wchar_t* Wert;
  DWORD Typ;
  std::vector<BYTE> Daten;
  const wchar_t* Meldung;
};

// The wording depends on the size as well as the type: six bytes of text or an eight-byte QWORD do
// not fit a four-byte number and give "Fehler beim Holen der Daten", while a number in place of
// the name gives "Ungültiger Datentyp".
TEST_F(Ansicht, ABadValueShowsTheErrorAndTheWindowStaysUsable) {
  const KaputtCase Cases[] = {
      {"FontSize as text", L"FontSize", REG_SZ, {'1', 0, '4', 0, 0, 0},
       L"Fehler beim Holen der Daten für 'FontSize'"},
      {"FontName as a number", L"FontName", REG_DWORD, {5, 0, 0, 0}, L"Ungültiger Datentyp für 'FontName'"},
      {"HintColor as a QWORD", L"HintColor", REG_QWORD, {3, 0, 0, 0, 0, 0, 0, 0},
       L"Fehler beim Holen der Daten für 'HintColor'"},
  };
  for (const KaputtCase& C : Cases) {
    // Clears the previous case's value, so that each start meets exactly one bad value.
    SchluesselLoeschen();
    Setzen(C.Wert, C.Typ, C.Daten.data(), static_cast<DWORD>(C.Daten.size()));
    ASSERT_TRUE(Programm.Start(StartOptions{})) << C.Name;
    // The error box has to be answered before the test turns to the main window and its keys.
    const auto Box = WaitForMessageBox(Programm.Id());
    ASSERT_TRUE(Box) << C.Name << ": no error box";
    EXPECT_EQ(Box->Caption, Titel) << C.Name;
    EXPECT_EQ(Box->Text, C.Meldung) << C.Name;
    ASSERT_TRUE(PressOk(*Box)) << C.Name;

    const HWND Haupt = Programm.WaitForWindow();
    ASSERT_TRUE(Haupt) << C.Name;
    EXPECT_TRUE(WaitUntil([&] { return ResultLines(Haupt) == std::vector<std::wstring>{L"Gewürfelt wurde:"}; }))
        << C.Name << ": the header must be written";
    ASSERT_TRUE(BringToFront(Haupt)) << C.Name;
    PressKey('3');
    EXPECT_TRUE(WaitUntil([&] { return ResultLines(Haupt).size() >= 2 && ResultLines(Haupt)[1].rfind(L"1.: ", 0) == 0; }))
        << C.Name << ": a roll must still work";
    // A regular exit ends each case, so Programm is free for the next start and the bad value is
    // shown not to spoil the exit code.
    PressKey(VK_F4, Alt);
    EXPECT_EQ(Programm.WaitForExit(), 0u) << C.Name;
  }
}

TEST_F(Ansicht, At144DpiTheWindowStillFillsTheWorkArea) {
  // Has to come before Starten, as the setting is meant for programs started afterwards. The
  // destructor of DpiZurueck puts 96 back even when an ASSERT leaves the test early, so later
  // tests keep their pixel values.
  DpiSetzen(144);
  struct Zurueck {
    ~Zurueck() { DpiSetzen(96); }
  } DpiZurueck;
  const HWND Haupt = Starten();
  ASSERT_TRUE(Haupt);
  EXPECT_TRUE(WaitUntil([&] { return Gleich(Fensterrechteck(Haupt), Soll(false)); }))
      << "window " << Zeige(Fensterrechteck(Haupt));
  const std::vector<HWND> Buttons = FindChildren(Haupt, L"Button");
  ASSERT_EQ(Buttons.size(), 5u);
  const RECT B = Kind(Haupt, Buttons[0]);
  // 125 * 144 / 96 is 187.5, and the expected width is rounded up.
  EXPECT_EQ(B.right - B.left, 188) << "125 pixels at 96 dpi";
  Bildschirmfoto(Haupt, "hauptfenster-144dpi");
  const HWND Dialog = DialogOeffnen(Haupt);
  ASSERT_TRUE(Dialog);
  Bildschirmfoto(Dialog, "farbdialog-144dpi");
  PressKey(VK_ESCAPE);
}

}  // namespace
