// Würfel, Würfelbild (Strg+B), driven as a person does: the picture is opened from the result
// area, dice are rolled with real keys, and the dice are read off the picture's pixels as a
// player reads them, compared with the log line the roll wrote.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Treiber.h"
#include "komponenten/Handles.h"
#include "testhilfen/Augenzaehlen.h"
#include "testhilfen/Win32Hilfen.h"

namespace {

using namespace e2e;
using testhilfen::Bildpunkte;
using testhilfen::ClientPunkte;
using testhilfen::GeleseneWuerfel;
using testhilfen::UnterWine;
using testhilfen::WuerfelLesen;

constexpr wchar_t Schluessel[] = L"Software\\Dadomat";
constexpr wchar_t Bildtitel[] = L"Würfelbild";
// The faces are white on every background but high contrast's.
constexpr std::uint32_t Weiss = 0xFFFFFF;

void SchluesselLoeschen() { RegDeleteTreeW(HKEY_CURRENT_USER, Schluessel); }

std::optional<DWORD> Dword(const wchar_t* AName) {
  DWORD Wert = 0, Bytes = sizeof Wert;
  if (RegGetValueW(HKEY_CURRENT_USER, Schluessel, AName, RRF_RT_REG_DWORD, nullptr, &Wert, &Bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return Wert;
}

void Setzen(const wchar_t* AName, DWORD ATyp, const void* ADaten, DWORD ABytes) {
  UniqueHkey Key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Schluessel, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, Key.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(Key.get(), AName, 0, ATyp, static_cast<const BYTE*>(ADaten), ABytes), ERROR_SUCCESS);
}

void DwordSetzen(const wchar_t* AName, LONG AWert) { Setzen(AName, REG_DWORD, &AWert, sizeof AWert); }

// The dice of a log line "12.: 6 1 3 3 5", in order.
std::vector<int> Augen(const std::wstring& AZeile) {
  std::vector<int> Wuerfel;
  const auto Doppelpunkt = AZeile.find(L".: ");
  if (Doppelpunkt == std::wstring::npos) return Wuerfel;
  for (std::size_t i = Doppelpunkt + 3; i < AZeile.size(); ++i) {
    if (AZeile[i] >= L'1' && AZeile[i] <= L'6') Wuerfel.push_back(AZeile[i] - L'0');
  }
  return Wuerfel;
}

std::string Zeige(const std::vector<int>& AZahlen) {
  std::string T = "[";
  for (int Z : AZahlen) T += (T.size() > 1 ? " " : "") + std::to_string(Z);
  return T + "]";
}

std::string Zeige(const RECT& R) {
  return "(" + std::to_string(R.left) + ", " + std::to_string(R.top) + ") - (" + std::to_string(R.right) + ", " +
         std::to_string(R.bottom) + ")";
}

RECT Fensterrechteck(HWND W) {
  RECT R{};
  GetWindowRect(W, &R);
  return R;
}

bool Gleich(const RECT& A, const RECT& B) {
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

class Wuerfelbild : public ::testing::Test {
protected:
  void SetUp() override { SchluesselLoeschen(); }
  void TearDown() override {
    Programm.Kill();
    SchluesselLoeschen();
  }

  void Starten() { ASSERT_NO_FATAL_FAILURE(StartToHeader(Programm, L"", Haupt, Memo)); }

  // Strg+B from the result area: the picture comes up and the focus stays where it was.
  HWND BildOeffnen() {
    if (!PressKey('B', Ctrl)) return nullptr;
    const HWND Bild = Programm.WaitForWindow(Bildtitel, 10s);
    if (!Bild) {
      ADD_FAILURE() << "Strg+B opened no picture: " << WindowState(Programm);
      return nullptr;
    }
    EXPECT_TRUE(HoldsFor([&] { return GetForegroundWindow() == Haupt && FocusedControl(Haupt) == Memo; }))
        << "the picture took the focus: " << WindowState(Programm);
    return Bild;
  }

  // Rolls with the key and waits for the picture to show the new line's dice: their pips, read
  // off the picture in order, equal the line's digits; also no die more. False with the last
  // reading in the failure.
  void WuerfelnUndLesen(HWND ABild, WORD ATaste, std::size_t AAnzahl) {
    const std::size_t Vorher = ResultLines(Haupt).size();
    ASSERT_TRUE(PressKey(ATaste));
    ASSERT_TRUE(WaitUntil([&] { return ResultLines(Haupt).size() == Vorher + 1; })) << WindowState(Programm);
    const std::wstring Zeile = ResultLines(Haupt).back();
    const std::vector<int> Soll = Augen(Zeile);
    ASSERT_EQ(Soll.size(), AAnzahl) << Utf8(Zeile);
    GeleseneWuerfel Gelesen;
    const bool Gleich = WaitUntil([&] {
      Gelesen = WuerfelLesen(ClientPunkte(ABild), Weiss);
      return Gelesen.Augen == Soll;
    });
    EXPECT_TRUE(Gleich) << "line \"" << Utf8(Zeile) << "\", picture shows " << Zeige(Gelesen.Augen);
    if (!Gleich) return;
    // Equal squares in one row, the line's text beneath them (pixels neither background nor
    // face below the row).
    for (const RECT& F : Gelesen.Flaechen) {
      EXPECT_EQ(F.right - F.left, Gelesen.Flaechen[0].right - Gelesen.Flaechen[0].left) << Zeige(F);
      EXPECT_EQ(F.top, Gelesen.Flaechen[0].top) << Zeige(F);
    }
    const Bildpunkte Punkte = ClientPunkte(ABild);
    const std::uint32_t Grund = Punkte.At(0, 0);
    int Schrift = 0;
    for (int y = Gelesen.Flaechen[0].bottom + 2; y < Punkte.Hoehe; ++y) {
      for (int x = 0; x < Punkte.Breite; ++x) Schrift += Punkte.At(x, y) != Grund ? 1 : 0;
    }
    EXPECT_GT(Schrift, 20) << "no line beneath the dice";
  }

  // The screen may show the picture a moment after the program drew it (that it is drawn in
  // the roll's own step is checked in process): waited for, then it must last.
  bool KeineWuerfel(HWND ABild) {
    const auto Leer = [&] { return WuerfelLesen(ClientPunkte(ABild), Weiss).Flaechen.empty(); };
    return WaitUntil(Leer) && HoldsFor(Leer, 300ms);
  }

  Process Programm;
  HWND Haupt = nullptr;
  HWND Memo = nullptr;
};

// One to five dice, read off the picture; none before the first roll and after Strg+N. Strg+B
// meets no bold or other use of the key in the result area: the log stays as it was.
TEST_F(Wuerfelbild, EachRollShowsItsDiceWithTheirPips) {
  ASSERT_NO_FATAL_FAILURE(Starten());
  const HWND Bild = BildOeffnen();
  ASSERT_TRUE(Bild);
  EXPECT_EQ(ResultLines(Haupt).size(), 1u);
  EXPECT_TRUE(KeineWuerfel(Bild)) << "dice before the first roll";
  for (WORD n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    ASSERT_NO_FATAL_FAILURE(WuerfelnUndLesen(Bild, static_cast<WORD>('0' + n), n));
  }
  ASSERT_NO_FATAL_FAILURE(WuerfelnUndLesen(Bild, VK_SPACE, 5));
  SaveWindowPicture(Bild, L"artefacts\\wuerfelbild.bmp");
  ASSERT_TRUE(PressKey('N', Ctrl));
  ASSERT_TRUE(WaitUntil([&] { return ResultLines(Haupt).size() == 1; }));
  EXPECT_TRUE(KeineWuerfel(Bild)) << "dice after Strg+N";
  EXPECT_TRUE(IsWindowVisible(Bild));
}

// Run under a window manager (e2e_wuerfelbild_fenstermanager). On the bare display Wine reads
// back no pixel of the maximised picture (every reading was empty, the saved picture black),
// while the same picture sized to 1900 x 1068 without maximising reads right there, and
// maximised under openbox too.
TEST_F(Wuerfelbild, MaximisedTheDiceFillTheScreen) {
  if (UnterWine() && GetEnvironmentVariableW(L"DADOMAT_FENSTERMANAGER", nullptr, 0) == 0) {
    GTEST_SKIP() << "on the bare display under Wine the maximised picture read back empty (cause not known); run under openbox by e2e_wuerfelbild_fenstermanager";
  }
  ASSERT_NO_FATAL_FAILURE(Starten());
  const HWND Bild = BildOeffnen();
  ASSERT_TRUE(Bild);
  PostMessageW(Bild, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return IsZoomed(Bild); })) << WindowState(Programm);
  // As a person rolls on in the main window with the picture on the projector.
  ASSERT_TRUE(BringToFront(Haupt));
  for (WORD n : {5, 1, 3}) {
    SCOPED_TRACE(n);
    ASSERT_NO_FATAL_FAILURE(WuerfelnUndLesen(Bild, static_cast<WORD>('0' + n), n));
  }
  SaveWindowPicture(Bild, L"artefacts\\wuerfelbild-maximiert.bmp");
}

TEST_F(Wuerfelbild, At144DpiTheDiceAreReadAsAt96) {
  ASSERT_TRUE(SetDpiForNewStarts(144));
  struct Zurueck {
    ~Zurueck() { SetDpiForNewStarts(96); }
  } DpiZurueck;
  ASSERT_NO_FATAL_FAILURE(Starten());
  const HWND Bild = BildOeffnen();
  ASSERT_TRUE(Bild);
  // Opened at 640 x 360 designed pixels, so 960 x 540 here.
  RECT Client{};
  GetClientRect(Bild, &Client);
  EXPECT_GT(Client.right, 800) << "the window was not made for 144 dpi";
  for (WORD n : {4, 2, 5}) {
    SCOPED_TRACE(n);
    ASSERT_NO_FATAL_FAILURE(WuerfelnUndLesen(Bild, static_cast<WORD>('0' + n), n));
  }
  SaveWindowPicture(Bild, L"artefacts\\wuerfelbild-144dpi.bmp");
}

// Clicked, the picture takes the main window's keys: 1 to 5, Space and Enter roll and leave it
// active; Esc closes it alone, and the result area has the focus again.
TEST_F(Wuerfelbild, KeysInThePictureRollAndEscClosesIt) {
  ASSERT_NO_FATAL_FAILURE(Starten());
  const HWND Bild = BildOeffnen();
  ASSERT_TRUE(Bild);
  ASSERT_TRUE(BringToFront(Bild));
  ASSERT_NO_FATAL_FAILURE(WuerfelnUndLesen(Bild, '4', 4));
  ASSERT_NO_FATAL_FAILURE(WuerfelnUndLesen(Bild, VK_SPACE, 4));
  ASSERT_NO_FATAL_FAILURE(WuerfelnUndLesen(Bild, VK_RETURN, 4));
  ASSERT_NO_FATAL_FAILURE(WuerfelnUndLesen(Bild, '2', 2));
  EXPECT_EQ(GetForegroundWindow(), Bild) << "a roll took the picture's activation: " << WindowState(Programm);
  EXPECT_EQ(ResultLines(Haupt).size(), 5u);

  ASSERT_TRUE(PressKey(VK_ESCAPE));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(Bild); })) << "Esc left the picture open";
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Haupt && FocusedControl(Haupt) == Memo; }))
      << WindowState(Programm);
  EXPECT_TRUE(Programm.Running());
  // Strg+B opens it again, as it was.
  const HWND Wieder = BildOeffnen();
  EXPECT_EQ(Wieder, Bild);
}

// Alt+F4 and Strg+B in the picture close the picture, not the program.
TEST_F(Wuerfelbild, AltF4AndStrgBInThePictureCloseOnlyIt) {
  ASSERT_NO_FATAL_FAILURE(Starten());
  for (const unsigned Mit : {static_cast<unsigned>(Alt), static_cast<unsigned>(Ctrl)}) {
    SCOPED_TRACE(Mit == Alt ? "Alt+F4" : "Strg+B");
    const HWND Bild = BildOeffnen();
    ASSERT_TRUE(Bild);
    ASSERT_TRUE(BringToFront(Bild));
    ASSERT_TRUE(PressKey(Mit == Alt ? VK_F4 : 'B', Mit));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(Bild); })) << WindowState(Programm);
    EXPECT_TRUE(HoldsFor([&] { return Programm.Running(); })) << "the program ended";
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Haupt && FocusedControl(Haupt) == Memo; }))
        << WindowState(Programm);
  }
}

// The place, the size and the open state written at the close come back at the next start,
// without the focus; a place on no monitor is not taken, and the picture is centred on the
// main window's monitor.
TEST_F(Wuerfelbild, ThePlaceComesBackAfterARestartButNotOffEveryMonitor) {
  ASSERT_NO_FATAL_FAILURE(Starten());
  HWND Bild = BildOeffnen();
  ASSERT_TRUE(Bild);
  // Where a drag would leave it.
  const RECT Ort{70, 50, 70 + 480, 50 + 300};
  SetWindowPos(Bild, nullptr, Ort.left, Ort.top, 480, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return Gleich(Ort, Fensterrechteck(Bild)); }))
      << Zeige(Fensterrechteck(Bild));
  EXPECT_FALSE(Dword(L"WuerfelbildOffen")) << "written before the close";
  ASSERT_TRUE(BringToFront(Haupt));
  ASSERT_TRUE(PressKey(VK_F4, Alt));
  ASSERT_EQ(Programm.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_EQ(Dword(L"WuerfelbildOffen"), std::optional<DWORD>(1));
  EXPECT_EQ(Dword(L"WuerfelbildMaximiert"), std::optional<DWORD>(0));

  ASSERT_NO_FATAL_FAILURE(Starten());
  Bild = Programm.WaitForWindow(Bildtitel, 10s);
  ASSERT_TRUE(Bild) << "the picture did not come back";
  EXPECT_TRUE(Gleich(Ort, Fensterrechteck(Bild))) << Zeige(Fensterrechteck(Bild));
  EXPECT_TRUE(HoldsFor([&] { return GetForegroundWindow() == Haupt && FocusedControl(Haupt) == Memo; }))
      << WindowState(Programm);
  ASSERT_NO_FATAL_FAILURE(WuerfelnUndLesen(Bild, '3', 3));
  Programm.Kill();

  // Far off every monitor; a wrong-typed value beside it is let go without an error box.
  DwordSetzen(L"WuerfelbildLinks", -30000);
  DwordSetzen(L"WuerfelbildOben", -30000);
  const wchar_t Text[] = L"1";
  Setzen(L"WuerfelbildMaximiert", REG_SZ, Text, sizeof Text);
  ASSERT_NO_FATAL_FAILURE(Starten());
  Bild = Programm.WaitForWindow(Bildtitel, 10s);
  ASSERT_TRUE(Bild) << "the picture did not come back";
  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(Haupt, MONITOR_DEFAULTTONEAREST), &Monitor));
  const RECT R = Fensterrechteck(Bild), A = Monitor.rcWork;
  EXPECT_LE(std::abs((R.left + R.right) - (A.left + A.right)), 2) << Zeige(R) << " in " << Zeige(A);
  EXPECT_LE(std::abs((R.top + R.bottom) - (A.top + A.bottom)), 2) << Zeige(R) << " in " << Zeige(A);
  EXPECT_EQ(R.right - R.left, 480) << "the size stays";
  EXPECT_FALSE(IsZoomed(Bild));
  EXPECT_FALSE(WaitForMessageBox(Programm.Id(), 1s)) << "an error box for the picture's values";
}

}  // namespace
