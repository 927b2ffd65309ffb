// The main window's geometry and appearance settings, driven as a person does: the program is
// started, keys are typed, and what is on screen and in the registry is looked at.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "e2e/Treiber.h"
#include "komponenten/Handles.h"

namespace {

using namespace e2e;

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
  const RECT A = Arbeitsbereich();
  const int W = A.right - A.left;
  const int H = (A.bottom - A.top) * 80 / 100;
  const int Top = Maximiert ? A.top : (A.bottom - A.top - H) / 2 + A.top;
  return {A.left, Top, A.left + W, Top + H};
}

void SchluesselLoeschen() { RegDeleteTreeW(HKEY_CURRENT_USER, Schluessel); }

std::optional<DWORD> Dword(const wchar_t* Name) {
  DWORD Wert = 0, Bytes = sizeof Wert, Typ = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, Schluessel, Name, RRF_RT_ANY, &Typ, &Wert, &Bytes) != ERROR_SUCCESS ||
      Typ != REG_DWORD) {
    return std::nullopt;
  }
  return Wert;
}

void Setzen(const wchar_t* Name, DWORD Typ, const void* Daten, DWORD Bytes) {
  UniqueHkey Key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Schluessel, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, Key.put(), nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(Key.get(), Name, 0, Typ, static_cast<const BYTE*>(Daten), Bytes), ERROR_SUCCESS);
}

DWORD AnzahlWerte() {
  UniqueHkey Key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Schluessel, 0, KEY_READ, Key.put()) != ERROR_SUCCESS) return 9999;
  DWORD Anzahl = 0;
  RegQueryInfoKeyW(Key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &Anzahl, nullptr, nullptr, nullptr,
                   nullptr);
  return Anzahl;
}

void DpiSetzen(DWORD Dpi) { ASSERT_TRUE(SetDpiForNewStarts(Dpi)); }

// A run on another display (tests/e2e/mit-taskleiste.sh) names its pictures apart, so that they
// do not take the place of the bare screen's.
void Bildschirmfoto(HWND Fenster, const std::string& Name) {
  const char* Zusatz = std::getenv("DADOMAT_BILDNAMEN");
  const std::string Datei = Name + (Zusatz ? Zusatz : "");
  SaveWindowPicture(Fenster, L"artefacts\\" + std::wstring(Datei.begin(), Datei.end()) + L".bmp");
}

// Each change of the window's state (zoomed, rectangle) with its time, as the test's waits see
// it, so that a state that did not last shows how it went.
class Verlauf {
public:
  explicit Verlauf(HWND AFenster) : FFenster(AFenster) {}

  void Sehen() {
    const bool Zoomed = IsZoomed(FFenster);
    const RECT R = Fensterrechteck(FFenster);
    if (!FEintraege.empty() && FEintraege.back().Zoomed == Zoomed && Gleich(FEintraege.back().Rechteck, R)) return;
    const auto Ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FBeginn).count();
    FEintraege.push_back({Ms, Zoomed, R});
  }

  std::string Text() const {
    std::string T;
    for (const auto& E : FEintraege) {
      T += "\n  " + std::to_string(E.Ms) + " ms: zoomed " + std::to_string(E.Zoomed) + ", " + Zeige(E.Rechteck);
    }
    return T;
  }

private:
  struct Eintrag {
    long long Ms;
    bool Zoomed;
    RECT Rechteck;
  };
  HWND FFenster;
  std::chrono::steady_clock::time_point FBeginn = std::chrono::steady_clock::now();
  std::vector<Eintrag> FEintraege;
};

// The rectangle of a child in its top-level window's client coordinates.
RECT Kind(HWND Fenster, HWND Kindfenster) {
  RECT R = Fensterrechteck(Kindfenster);
  MapWindowPoints(nullptr, Fenster, reinterpret_cast<POINT*>(&R), 2);
  return R;
}

class Ansicht : public ::testing::Test {
protected:
  void SetUp() override {
    SchluesselLoeschen();
    // On a display with taskbars (tests/e2e/mit-taskleiste.sh) the cases must see their work
    // area, or they would pass there as they do on a bare screen.
    if (const char* Soll = std::getenv("DADOMAT_ARBEITSBEREICH")) {
      RECT A = Arbeitsbereich();
      char Ist[64];
      std::snprintf(Ist, sizeof Ist, "%ld %ld %ld %ld", A.left, A.top, A.right - A.left, A.bottom - A.top);
      ASSERT_STREQ(Ist, Soll) << "the work area Wine took from the display";
      // Its session is a copy of another's prefix, and the cases expect the program they start
      // to begin at 96 dpi. (This test program is not DPI aware: the screen's DPI it reads is
      // 96 whatever the session has, so only the user's setting tells.)
      DWORD Gesetzt = 0, Groesse = sizeof Gesetzt;
      const LSTATUS Gelesen = RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels",
                                           RRF_RT_REG_DWORD, nullptr, &Gesetzt, &Groesse);
      if (Gelesen != ERROR_FILE_NOT_FOUND) {
        ASSERT_EQ(Gelesen, ERROR_SUCCESS);
        ASSERT_EQ(Gesetzt, 96u) << "LogPixels for the next start";
      }
    }
  }
  void TearDown() override {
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

  bool ImMenue(HWND Haupt) {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(Haupt, nullptr), &Info) && (Info.flags & GUI_INMENUMODE);
  }

  // Chooses an item of the Ansicht menu as a person does: Alt+A, and once the menu is open, the
  // item's access key; true once the menu has taken it and closed. What follows is the
  // program's own work alone.
  bool AnsichtWaehlen(HWND Haupt, WORD Zugriff) {
    PressKey('A', Alt);
    if (!WaitUntil([&] { return ImMenue(Haupt); })) {
      ADD_FAILURE() << "Alt+A opened no menu: " << WindowState(Programm);
      return false;
    }
    PressKey(Zugriff);
    if (!WaitUntil([&] { return !ImMenue(Haupt); })) {
      ADD_FAILURE() << "the menu did not take its access key: " << WindowState(Programm);
      return false;
    }
    return true;
  }

  // Opens the colour dialog the way a person does: Alt+A, then the item's access key.
  HWND DialogOeffnen(HWND Haupt) {
    if (!BringToFront(Haupt)) return nullptr;
    if (!AnsichtWaehlen(Haupt, 'H')) return nullptr;
    const HWND Dialog = Programm.WaitForWindow(Dialogtitel);
    // A person types into the dialog once it has come up with the focus in its list.
    if (Dialog && !WaitUntil([&] {
          return GetForegroundWindow() == Dialog && FocusedControl(Dialog) == FindChild(Dialog, L"ListBox");
        })) {
      ADD_FAILURE() << "the dialog came up without the focus in its list; foreground "
                    << GetForegroundWindow() << ", dialog " << Dialog << ", focus " << FocusedControl(Dialog);
    }
    return Dialog;
  }

  // Opens the font dialog through Alt+A and the item's access key. Once the menu has taken the
  // key, the program loads the common dialogs and reads every font for the dialog, which on a
  // busy machine took 0.5 to 4.2 s here (two busy loops and other builds on two cores); with no
  // input left to lose, the wait's bound only guards against a hang.
  HWND SchriftdialogOeffnen(HWND Haupt) {
    HWND Dialog = nullptr;
    if (!AnsichtWaehlen(Haupt, 'S')) return Dialog;
    WaitUntil(
        [&] {
          for (HWND W : Programm.TopLevelWindows()) {
            if (W != Haupt && IsWindowVisible(W) && ClassName(W) == L"#32770") Dialog = W;
          }
          return Dialog != nullptr && GetForegroundWindow() == Dialog;
        },
        60s);
    return Dialog;
  }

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
  const int Luecke = (Client.right - 5 * 125) / 6;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(B[i].left, Luecke + i * (125 + Luecke)) << "Button" << i + 1;
    EXPECT_EQ(B[i].right - B[i].left, 125) << "Button" << i + 1;
  }
  Bildschirmfoto(Haupt, "hauptfenster-96dpi");
}

// Run twice by CTest: on the bare display and under a window manager, which under X decides
// whether a window stays maximised.
TEST_F(Ansicht, MaximisedStaysAtTheTopLeftUntilRestoredAndNoSizeChangeSticks) {
  const HWND Haupt = Starten();
  ASSERT_TRUE(Haupt);
  Verlauf V(Haupt);
  // The start's own placement must be over (also for the display server) before a person can
  // reach the maximise button: the centred place lasts.
  const auto Zentriert = [&] {
    V.Sehen();
    return !IsZoomed(Haupt) && Gleich(Fensterrechteck(Haupt), Soll(false));
  };
  ASSERT_TRUE(WaitUntil(Zentriert)) << "window " << Zeige(Fensterrechteck(Haupt)) << ", expected "
                                    << Zeige(Soll(false));
  ASSERT_TRUE(HoldsFor(Zentriert)) << "window " << Zeige(Fensterrechteck(Haupt));

  // A window manager maximises the window in its own frame: the window's client area starts at
  // the work area's left edge, so its sizing border lies outside, where Windows also puts the
  // border of a maximised window; at the top the manager's title bar takes the place of the
  // window's caption and border, so the window's top lies up to its whole non-client top above
  // the work area, by the manager's theme. Until the manager has done that, the window is where
  // the system alone put it, and the manager's answer comes in steps (it sizes the client in its
  // old frame before it moves the frame), each of which Wine passes on; the state that must last
  // is the one after the manager's answer. Without a window manager the window is exactly where
  // the program asks.
  const bool MitFenstermanager = GetEnvironmentVariableW(L"DADOMAT_FENSTERMANAGER", nullptr, 0) > 0;
  const auto Maximiert = [&] {
    V.Sehen();
    const RECT Ist = Fensterrechteck(Haupt), Ziel = Soll(true);
    if (!IsZoomed(Haupt)) return false;
    if (!MitFenstermanager) return Gleich(Ist, Ziel);
    POINT Client{0, 0};
    ClientToScreen(Haupt, &Client);
    return Ist.right - Ist.left == Ziel.right - Ziel.left && Ist.bottom - Ist.top == Ziel.bottom - Ziel.top &&
           Client.x == Ziel.left && Ist.top <= Ziel.top && Client.y >= Ziel.top;
  };
  PostMessageW(Haupt, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(WaitUntil(Maximiert)) << "maximised window " << Zeige(Fensterrechteck(Haupt)) << ", expected "
                                    << Zeige(Soll(true)) << "; seen:" << V.Text();
  EXPECT_TRUE(HoldsFor(Maximiert, 800ms)) << "the maximised state did not last: zoomed " << IsZoomed(Haupt)
                                          << ", window " << Zeige(Fensterrechteck(Haupt)) << "; seen:" << V.Text();

  PostMessageW(Haupt, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(WaitUntil(Zentriert)) << "restored window " << Zeige(Fensterrechteck(Haupt));
  EXPECT_TRUE(HoldsFor(Zentriert)) << "restored window " << Zeige(Fensterrechteck(Haupt));

  // What a drag on the sizing border asks for: a new size through the window's own placement.
  const RECT Vorher = Fensterrechteck(Haupt);
  SetWindowPos(Haupt, nullptr, Vorher.left, Vorher.top, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(HoldsFor([&] { return Gleich(Fensterrechteck(Haupt), Vorher); }))
      << "after a size request " << Zeige(Fensterrechteck(Haupt)) << ", before " << Zeige(Vorher);
}

TEST_F(Ansicht, TheColourDialogSavesOnEnterOnlyAndTheChoiceSurvivesARestart) {
  HWND Haupt = Starten();
  ASSERT_TRUE(Haupt);
  HWND Dialog = DialogOeffnen(Haupt);
  ASSERT_TRUE(Dialog) << "the colour dialog did not open";
  EXPECT_EQ(Auswahl(Dialog), 1) << "Weiß is the first start's background";
  Bildschirmfoto(Dialog, "farbdialog-96dpi");
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  // HintColor is the first of the six values written; the other five follow it, so wait for the
  // whole set, not just for the first (under emulation the gap is long enough to see).
  EXPECT_TRUE(WaitUntil([] { return Dword(L"HintColor") == 3u && AnzahlWerte() == 6u; }))
      << "Enter must save entry 3 and the five font values; values now " << AnzahlWerte();
  EXPECT_EQ(Dword(L"FontSize"), 14u);
  EXPECT_EQ(Dword(L"FontColor"), 0xFF000008u);
  EXPECT_EQ(Dword(L"FontStyle"), 0u);

  Dialog = DialogOeffnen(Haupt);
  ASSERT_TRUE(Dialog);
  EXPECT_EQ(Auswahl(Dialog), 3);
  PressKey(VK_DOWN);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(Dialog); }));
  EXPECT_EQ(Dword(L"HintColor"), 3u) << "Esc must not save";

  PressKey(VK_F4, Alt);
  ASSERT_EQ(Programm.WaitForExit(), 0u);
  EXPECT_EQ(Dword(L"HintColor"), 3u) << "nothing is saved at exit";

  Haupt = Starten();
  ASSERT_TRUE(Haupt);
  Dialog = DialogOeffnen(Haupt);
  ASSERT_TRUE(Dialog);
  EXPECT_EQ(Auswahl(Dialog), 3) << "the saved entry is loaded at the next start";
  PressKey(VK_ESCAPE);
}

// Keys typed right after the dialog's Esc, while it is still going, reach the main window: the
// dialog opens again at once and takes the keys typed into it.
TEST_F(Ansicht, TheColourDialogOpensAgainRightAfterEsc) {
  const HWND Haupt = Starten();
  ASSERT_TRUE(Haupt);
  const HWND Dialog = DialogOeffnen(Haupt);
  ASSERT_TRUE(Dialog) << "the colour dialog did not open";
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Auswahl(Dialog) == 3; })) << "selection " << Auswahl(Dialog);
  PressKey(VK_ESCAPE);
  PressKey('A', Alt);
  PressKey('H');
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(Dialog); })) << "Esc did not close the dialog";
  ASSERT_EQ(Programm.WaitForWindow(Dialogtitel), Dialog) << "Alt+A, H right after Esc did not open the dialog again";
  EXPECT_TRUE(WaitUntil([&] {
    return GetForegroundWindow() == Dialog && FocusedControl(Dialog) == FindChild(Dialog, L"ListBox");
  })) << "foreground " << GetForegroundWindow() << ", focus " << FocusedControl(Dialog);
  EXPECT_EQ(Auswahl(Dialog), 1) << "Esc keeps the entry the dialog opened with";
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitUntil([&] { return Auswahl(Dialog) == 2; })) << "the reopened list must take the keys";
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(Dialog); }));
  EXPECT_FALSE(Dword(L"HintColor")) << "Esc must not save";
}

std::wstring Text(const wchar_t* Name) {
  wchar_t Wert[64] = {};
  DWORD Bytes = sizeof Wert;
  if (RegGetValueW(HKEY_CURRENT_USER, Schluessel, Name, RRF_RT_REG_SZ, nullptr, Wert, &Bytes) != ERROR_SUCCESS) {
    return L"(fehlt)";
  }
  return Wert;
}

struct SchriftFall {
  const char* Name;
  const wchar_t* Gespeichert;  // FontName before the start, or nullptr for a first start
  DWORD Groesse;
  DWORD Stil;
  const wchar_t* Schriftart;  // what the dialog must show
  const wchar_t* Punkte;
};

// The font dialog opens on the current face and size; OK without a change saves them as they
// were (all six values), Esc saves nothing; the focus comes back either way. The test prefix
// has metric-compatible faces under the Windows names (scripts/wine-env.sh).
TEST_F(Ansicht, TheFontDialogShowsTheCurrentFontAndOkSavesItUnchangedWhileEscSavesNothing) {
  const SchriftFall Faelle[] = {
      {"first start", nullptr, 0, 0, L"Arial", L"14"},
      {"saved Courier New 20 bold", L"Courier New", 20, 2, L"Courier New", L"20"},
      {"saved Times New Roman 11 italic", L"Times New Roman", 11, 1, L"Times New Roman", L"11"},
  };
  for (const SchriftFall& F : Faelle) {
    SCOPED_TRACE(F.Name);
    SchluesselLoeschen();
    if (F.Gespeichert) {
      Setzen(L"FontName", REG_SZ, F.Gespeichert, static_cast<DWORD>((wcslen(F.Gespeichert) + 1) * sizeof(wchar_t)));
      Setzen(L"FontSize", REG_DWORD, &F.Groesse, sizeof F.Groesse);
      Setzen(L"FontStyle", REG_DWORD, &F.Stil, sizeof F.Stil);
    }
    const HWND Haupt = Starten();
    ASSERT_TRUE(Haupt);
    const DWORD WerteVorher = AnzahlWerte();
    EXPECT_EQ(WerteVorher, F.Gespeichert ? 3u : 0u);
    ASSERT_TRUE(BringToFront(Haupt));
    const HWND Memo = ResultArea(Haupt);
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(Haupt) == Memo; }));

    const auto Oeffnen = [&] { return SchriftdialogOeffnen(Haupt); };

    HWND Dialog = Oeffnen();
    ASSERT_TRUE(Dialog) << "the font dialog did not come up: " << WindowState(Programm);
    // The face and size boxes of the common font dialog (cmb1, cmb3).
    EXPECT_TRUE(WaitUntil([&] { return WindowText(GetDlgItem(Dialog, 0x470)) == F.Schriftart; }))
        << "face shown: " << Utf8(WindowText(GetDlgItem(Dialog, 0x470)));
    EXPECT_EQ(WindowText(GetDlgItem(Dialog, 0x472)), F.Punkte);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(Dialog) || !IsWindowVisible(Dialog); }));
    EXPECT_TRUE(WaitUntil([&] { return FocusedControl(Haupt) == Memo; })) << "the focus must come back";
    EXPECT_TRUE(HoldsFor([&] { return AnzahlWerte() == WerteVorher; }, 300ms)) << "Esc must save nothing";

    Dialog = Oeffnen();
    ASSERT_TRUE(Dialog) << "the font dialog did not come up a second time: " << WindowState(Programm);
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([] { return AnzahlWerte() == 6u; }));
    EXPECT_EQ(Text(L"FontName"), F.Schriftart);
    EXPECT_EQ(Dword(L"FontSize"), F.Gespeichert ? F.Groesse : 14u);
    EXPECT_EQ(Dword(L"FontStyle"), F.Stil);
    EXPECT_EQ(Dword(L"FontCharSet"), 0u);
    EXPECT_EQ(Dword(L"FontColor"), 0xFF000008u) << "clWindowText stays a system colour";
    EXPECT_EQ(Dword(L"HintColor"), 1u);
    EXPECT_TRUE(WaitUntil([&] { return FocusedControl(Haupt) == Memo; })) << "the focus must come back";
    PressKey(VK_F4, Alt);
    EXPECT_EQ(Programm.WaitForExit(), 0u);
  }
}

struct KaputtCase {
  const char* Name;
  const wchar_t* Wert;
  DWORD Typ;
  std::vector<BYTE> Daten;
  const wchar_t* Meldung;
};

TEST_F(Ansicht, ABadValueShowsTheErrorAndTheWindowStaysUsable) {
  const KaputtCase Cases[] = {
      {"FontSize as text", L"FontSize", REG_SZ, {'1', 0, '4', 0, 0, 0},
       L"Fehler beim Holen der Daten für 'FontSize'"},
      {"FontSize as empty text", L"FontSize", REG_SZ, {0, 0}, L"Ungültiger Datentyp für 'FontSize'"},
      {"FontName as a number", L"FontName", REG_DWORD, {5, 0, 0, 0}, L"Ungültiger Datentyp für 'FontName'"},
      {"HintColor as a QWORD", L"HintColor", REG_QWORD, {3, 0, 0, 0, 0, 0, 0, 0},
       L"Fehler beim Holen der Daten für 'HintColor'"},
  };
  for (const KaputtCase& C : Cases) {
    SchluesselLoeschen();
    Setzen(C.Wert, C.Typ, C.Daten.data(), static_cast<DWORD>(C.Daten.size()));
    ASSERT_TRUE(Programm.Start(StartOptions{})) << C.Name;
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
    PressKey(VK_F4, Alt);
    EXPECT_EQ(Programm.WaitForExit(), 0u) << C.Name;
  }
}

TEST_F(Ansicht, At144DpiTheWindowStillFillsTheWorkArea) {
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
  EXPECT_EQ(B.right - B.left, 188) << "125 pixels at 96 dpi";
  Bildschirmfoto(Haupt, "hauptfenster-144dpi");
  const HWND Dialog = DialogOeffnen(Haupt);
  ASSERT_TRUE(Dialog);
  Bildschirmfoto(Dialog, "farbdialog-144dpi");
  PressKey(VK_ESCAPE);
}

// The height of the lines a font of this face and character height makes in a rich edit: its
// ascent plus descent.
int Zeilenhoehe(const wchar_t* Gesicht, int Hoehe) {
  LOGFONTW Beschreibung{};
  Beschreibung.lfHeight = Hoehe;
  Beschreibung.lfWeight = FW_NORMAL;
  wcsncpy(Beschreibung.lfFaceName, Gesicht, LF_FACESIZE - 1);
  const UniqueHfont Schrift(CreateFontIndirectW(&Beschreibung));
  const UniqueScreenDc Bildschirm(GetDC(nullptr));
  const HGDIOBJ Vorher = SelectObject(Bildschirm.get(), Schrift.get());
  TEXTMETRICW Masse{};
  GetTextMetricsW(Bildschirm.get(), &Masse);
  SelectObject(Bildschirm.get(), Vorher);
  return Masse.tmHeight;
}

// How far the result area's second line starts below its first, as the control places them
// (EM_POSFROMCHAR with a character index answers with the point itself, across processes).
int Zeilenabstand(HWND Memo) {
  const LRESULT Zweite = SendMessageW(Memo, EM_LINEINDEX, 1, 0);
  if (Zweite <= 0) return -1;
  const LRESULT Oben = SendMessageW(Memo, EM_POSFROMCHAR, 0, 0);
  const LRESULT Unten = SendMessageW(Memo, EM_POSFROMCHAR, static_cast<WPARAM>(Zweite), 0);
  return static_cast<short>(HIWORD(Unten)) - static_cast<short>(HIWORD(Oben));
}

// At 125 % (120 dpi), as most laptops run. A font is made from its points at the DPI that draws
// it: the default 14 points are 23 pixels high there (taken through 96 dpi they were 24), the
// font dialog confirmed unchanged saves the size it was opened on (7, 10 and 13 once came back a
// point larger), and a size typed into it is saved as typed.
TEST_F(Ansicht, At120DpiAFontKeepsItsPointSize) {
  DpiSetzen(120);
  struct Zurueck {
    ~Zurueck() { DpiSetzen(96); }
  } DpiZurueck;
  const int Hoehe14 = -MulDiv(14, 120, 72);
  ASSERT_EQ(Hoehe14, -23);
  // One pixel more must make taller lines, or the line check below could not tell them apart.
  ASSERT_NE(Zeilenhoehe(L"Arial", Hoehe14), Zeilenhoehe(L"Arial", Hoehe14 - 1));

  const auto Beenden = [&] {
    PressKey(VK_F4, Alt);
    EXPECT_EQ(Programm.WaitForExit(), 0u);
  };
  {
    SCOPED_TRACE("first start: Arial 14");
    const HWND Haupt = Starten();
    ASSERT_TRUE(Haupt);
    ASSERT_TRUE(BringToFront(Haupt));
    PressKey('1');
    ASSERT_TRUE(WaitUntil([&] { return ResultLines(Haupt).size() >= 2 && ResultLines(Haupt)[1].rfind(L"1.: ", 0) == 0; }));
    EXPECT_EQ(Zeilenabstand(ResultArea(Haupt)), Zeilenhoehe(L"Arial", Hoehe14))
        << "lines at " << Hoehe14 - 1 << " pixels would be " << Zeilenhoehe(L"Arial", Hoehe14 - 1) << " apart";
    Bildschirmfoto(Haupt, "hauptfenster-120dpi");
    Beenden();
  }

  const wchar_t Arial[] = L"Arial";
  for (const DWORD Groesse : {7u, 10u, 13u, 14u}) {
    SCOPED_TRACE(testing::Message() << "Arial " << Groesse << " stored, the dialog confirmed unchanged");
    SchluesselLoeschen();
    Setzen(L"FontName", REG_SZ, Arial, sizeof Arial);
    Setzen(L"FontSize", REG_DWORD, &Groesse, sizeof Groesse);
    const HWND Haupt = Starten();
    ASSERT_TRUE(Haupt);
    ASSERT_TRUE(BringToFront(Haupt));
    const HWND Dialog = SchriftdialogOeffnen(Haupt);
    ASSERT_TRUE(Dialog) << "the font dialog did not come up: " << WindowState(Programm);
    EXPECT_TRUE(WaitUntil([&] { return WindowText(GetDlgItem(Dialog, 0x472)) == std::to_wstring(Groesse); }))
        << "size shown: " << Utf8(WindowText(GetDlgItem(Dialog, 0x472)));
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([] { return AnzahlWerte() == 6u; }));
    EXPECT_EQ(Dword(L"FontSize"), Groesse);
    Beenden();
  }

  {
    SCOPED_TRACE("19 typed into the size box");
    SchluesselLoeschen();
    const HWND Haupt = Starten();
    ASSERT_TRUE(Haupt);
    ASSERT_TRUE(BringToFront(Haupt));
    const HWND Dialog = SchriftdialogOeffnen(Haupt);
    ASSERT_TRUE(Dialog) << "the font dialog did not come up: " << WindowState(Programm);
    const HWND Groessenfeld = GetDlgItem(Dialog, 0x472);
    // Tab into one of the dialog's combo boxes gives the focus to the box, and the box hands it
    // on to its edit: the test can see the box itself in between, longer on the emulated i686 exe.
    // A loop that took any focus change for the Tab's move ran a Tab ahead once, and the queued
    // Tab carried the focus past the size box. So each Tab is awaited until the focus is where
    // that Tab takes it, in the control's edit, the dialog's child compared, not any window.
    const auto Kind = [&](HWND AFenster) {
      while (AFenster && GetParent(AFenster) != Dialog) AFenster = GetParent(AFenster);
      return AFenster;
    };
    const auto Angekommen = [&](int AId) {
      const HWND Feld = GetDlgItem(Dialog, AId);
      const HWND Fokus = FocusedControl(Dialog);
      if (!Feld || Kind(Fokus) != Feld) return false;
      const HWND Eingabe = FindWindowExW(Feld, nullptr, L"Edit", nullptr);
      return Fokus == (Eingabe ? Eingabe : Feld);
    };
    const auto WoDerFokusIst = [&] {
      const HWND Fokus = FocusedControl(Dialog);
      return testing::Message() << "focus in " << Utf8(ClassName(Fokus)) << ", the dialog's child "
                                << Utf8(ClassName(Kind(Fokus))) << " id 0x" << std::hex << GetDlgCtrlID(Kind(Fokus));
    };
    // The dialog may come to the front before its focus is in the face box (cmb1).
    ASSERT_TRUE(WaitUntil([&] { return Angekommen(0x470); })) << "not in the face box: " << WoDerFokusIst();
    // From the face box Tab goes to the style box (cmb2), then to the size box (cmb3), which
    // selects its text.
    for (const int Id : {0x471, 0x472}) {
      ASSERT_TRUE(PressKey(VK_TAB));
      ASSERT_TRUE(WaitUntil([&] { return Angekommen(Id); }))
          << "Tab did not take the focus to 0x" << std::hex << Id << ": " << WoDerFokusIst();
    }
    ASSERT_TRUE(HoldsFor([&] { return Angekommen(0x472); })) << "the focus left the size box: " << WoDerFokusIst();
    PressKey('1');
    PressKey('9');
    ASSERT_TRUE(WaitUntil([&] { return WindowText(Groessenfeld) == L"19"; }))
        << "size box: " << Utf8(WindowText(Groessenfeld));
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([] { return AnzahlWerte() == 6u; }));
    EXPECT_EQ(Dword(L"FontSize"), 19u);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Haupt && FocusedControl(Haupt) == ResultArea(Haupt); }));
    PressKey('1');
    EXPECT_TRUE(WaitUntil([&] { return ResultLines(Haupt).size() >= 2; }));
    EXPECT_EQ(Zeilenabstand(ResultArea(Haupt)), Zeilenhoehe(L"Arial", -MulDiv(19, 120, 72)));
    Beenden();
  }
}

}  // namespace
