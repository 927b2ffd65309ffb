// The colour dialog as a window: its list, its keys and its layout, under Wine.
#include "hintergrund/KsHintergrund.h"

#include "testhilfen/GdiAusdehnung.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <vector>

#include "komponenten/Application.h"
#include "komponenten/Label.h"
#include "komponenten/Messen.h"
#include "testhilfen/Anwendung.h"

namespace {

// One step of what a person does in the open dialog, delivered to the focused window's queue.
struct Schritt {
  UINT Nachricht;
  // The virtual key code; not used for WM_CLOSE.
  WPARAM Taste;
};
constexpr Schritt Runter{WM_KEYDOWN, VK_DOWN};
constexpr Schritt Eingabe{WM_KEYDOWN, VK_RETURN};
constexpr Schritt Escape{WM_KEYDOWN, VK_ESCAPE};
constexpr Schritt AltF4{WM_SYSKEYDOWN, VK_F4};
constexpr Schritt Schliessfeld{WM_CLOSE, 0};

// Polls about every 10 ms, up to 500 times, so it gives up after roughly five seconds. The
// condition is a plain function pointer, so a lambda passed here cannot capture and gets the
// window as its argument.
bool Warten(bool (*Bedingung)(HWND), HWND Fenster) {
  for (int i = 0; i < 500; ++i) {
    if (Bedingung(Fenster)) return true;
    Sleep(10);
  }
  return false;
}

// Shows the dialog modally while another thread acts once it is visible.
TModalResult Bedienen(THintergrundForm& Dialog, const std::vector<Schritt>& Schritte) {
  // Both handles are fetched before the thread starts, so the thread works with window handles and
  // leaves the component objects to the thread that runs the dialog.
  const HWND Fenster = Dialog.Handle();
  const HWND Liste = Dialog.ListBox1.Handle();
  // Written by the other thread and read after join, which orders the two accesses; no atomic is
  // needed.
  bool Sichtbar = false;
  std::thread Person([&] {
    Sichtbar = Warten([](HWND W) { return IsWindowVisible(W) != FALSE; }, Fenster);
    for (const Schritt& S : Schritte) {
      if (S.Nachricht == WM_CLOSE) {
        PostMessageW(Fenster, WM_CLOSE, 0, 0);
      } else {
        // Bit 29 of a key message's LPARAM says that Alt is down, as it is for a real Alt+F4. The
        // 1 in the low bits below is the repeat count.
        const LPARAM Alt = S.Nachricht == WM_SYSKEYDOWN ? (1 << 29) : 0;
        // Posted rather than sent, so the key passes through the modal message loop like real
        // input. A sent message would go straight to the window procedure and skip whatever the
        // loop does with keys such as Enter and Esc.
        PostMessageW(Liste, S.Nachricht, S.Taste, 1 | Alt);
      }
    }
    // A dialog that does not react is ended, so the test fails instead of hanging.
    if (!Warten([](HWND W) { return IsWindowVisible(W) == FALSE; }, Fenster)) {
      PostMessageW(Fenster, WM_CLOSE, 0, 0);
    }
  });
  // Blocks until the dialog ends, which is why the steps have to come from a second thread.
  const TModalResult Ergebnis = Dialog.ShowModal();
  Person.join();
  EXPECT_TRUE(Sichtbar) << "the dialog never became visible";
  return Ergebnis;
}

// Each test gets a fresh owner and dialog. The owner is declared first, so it is destroyed after
// the dialog that refers to it.
class Hintergrunddialog : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Application->Initialize(); }
  // Owned by another form, as the main window owns it.
  TForm Besitzer{nullptr};
  THintergrundForm Dialog{&Besitzer, 125, 10};
};

TEST_F(Hintergrunddialog, StartsWithTheNamesAndNoSelection) {
  EXPECT_EQ(Dialog.Caption(), L"Schrifthintergrund wählen");
  EXPECT_EQ(Dialog.Button1.Caption(), L"O&K");
  EXPECT_EQ(Dialog.Button2.Caption(), L"&Abbrechen");
  ASSERT_EQ(Dialog.ListBox1.Count(), 19);
  EXPECT_EQ(Dialog.ListBox1.ItemIndex(), -1);
  // Filled beforehand, so a failed LB_GETTEXT cannot pass for an answer. The message takes no
  // buffer size; the buffer has to be large enough for the entry.
  wchar_t Text[32] = L"unberührt";
  SendMessageW(Dialog.ListBox1.Handle(), LB_GETTEXT, 12, reinterpret_cast<LPARAM>(Text));
  EXPECT_STREQ(Text, L"Dunkelgrau");
  // Components in form order: the list first, so it is first in the tab order.
  EXPECT_EQ(Dialog.Components(0), &Dialog.ListBox1);
}

// The dialog's own font comes as Tahoma -11 pixels at 96 dpi: exactly that at 96 dpi, scaled
// from it elsewhere (8 whole points would make 13 and 16 pixels at 120 and 144 dpi).
TEST_F(Hintergrunddialog, ItsOwnFontIsTahomaElevenPixelsAt96DpiScaledFromThere) {
  EXPECT_EQ(Dialog.Font.Name(), L"Tahoma");
  const struct {
    int Dpi, Hoehe;
  } Faelle[] = {{96, -11}, {120, -14}, {144, -17}, {192, -22}};
  // The scaled height is rounded, halves away from zero: -11 * 120 / 96 = -13.75 gives -14, and at
  // 144 dpi -16.5 gives -17.
  for (const auto& F : Faelle) EXPECT_EQ(Dialog.Font.Height(F.Dpi), F.Hoehe) << F.Dpi << " dpi";
}

TEST_F(Hintergrunddialog, WritingTheEntryClampsIntoTheTable) {
  const std::pair<int, int> Cases[] = {{18, 18}, {-1, 0}, {19, 0}, {1000, 0}, {5, 5}, {0, 0}};
  for (const auto& [Nr, Erwartet] : Cases) {
    // Goes back to 3, which no case expects, before each write. Otherwise 1000 following 19 would
    // still read 0 even if the write had been ignored.
    Dialog.SetHintergrundNr(3);
    Dialog.SetHintergrundNr(Nr);
    EXPECT_EQ(Dialog.HintergrundNr(), Erwartet) << "written " << Nr;
    EXPECT_EQ(Dialog.HintergrundFarbe(), hintergrund::HintergrundFarben[Erwartet]) << "written " << Nr;
  }
}

struct BedienCase {
  const char* Name;
  std::vector<Schritt> Schritte;
  TModalResult Ergebnis;
  // The entry expected after the dialog has closed.
  int Danach;
};

// One dialog object is shown five times, so closing must hide it and leave it usable. Starting at
// 1, one step down and Enter leaves 2, while three steps and Alt+F4 go to 4 and come back to 1.
TEST_F(Hintergrunddialog, EnterKeepsTheChoiceAndEveryCancelRestoresIt) {
  const BedienCase Cases[] = {
      {"Enter", {Runter, Eingabe}, mrOk, 2},
      {"Enter unchanged", {Eingabe}, mrOk, 1},
      {"Esc", {Runter, Runter, Escape}, mrCancel, 1},
      {"close box", {Runter, Schliessfeld}, mrCancel, 1},
      {"Alt+F4", {Runter, Runter, Runter, AltF4}, mrCancel, 1},
  };
  for (const BedienCase& C : Cases) {
    Dialog.SetHintergrundNr(1);
    EXPECT_EQ(Bedienen(Dialog, C.Schritte), C.Ergebnis) << C.Name;
    EXPECT_EQ(Dialog.HintergrundNr(), C.Danach) << C.Name;
    EXPECT_FALSE(IsWindowVisible(Dialog.Handle())) << C.Name;
  }
}

// The second showing starts from the 5 accepted in the first, so Esc must go from 7 back to 5, not
// to the 4 set before the first.
TEST_F(Hintergrunddialog, EachShowingRemembersItsOwnStart) {
  Dialog.SetHintergrundNr(4);
  ASSERT_EQ(Bedienen(Dialog, {Runter, Eingabe}), mrOk);
  ASSERT_EQ(Dialog.HintergrundNr(), 5);
  EXPECT_EQ(Bedienen(Dialog, {Runter, Runter, Escape}), mrCancel);
  EXPECT_EQ(Dialog.HintergrundNr(), 5);
  EXPECT_EQ(Dialog.MerkItemIndex, 5);
}


TEST_F(Hintergrunddialog, LayoutFollowsTheFontAndTheMargin) {
  TFont Schrift;
  Schrift.SetName(L"Arial");
  Schrift.SetSize(14);
  Dialog.SchriftartZuweisen(Schrift, hintergrund::HintergrundFarben[5]);
  Dialog.SchalterEinrichten();

  // The longer caption without its accelerator mark, two letters M as padding, and the one blank
  // that TextWidthForFont adds. Both buttons get this width, although "OK" is shorter.
  const int W = Ausdehnung(Dialog.Button1.Font, L"AbbrechenMM ").cx;
  const int H = Ausdehnung(Dialog.Button1.Font, L"M").cy;
  const int Zeile = Ausdehnung(Dialog.ListBox1.Font, L"M").cy;
  EXPECT_EQ(Dialog.Button1.Width(), W);
  EXPECT_EQ(Dialog.Button2.Width(), W);
  EXPECT_EQ(Dialog.Button1.Height(), H + 12);
  EXPECT_EQ(Dialog.Button1.Left(), 10);
  EXPECT_EQ(Dialog.Button2.Left(), 20 + W);
  EXPECT_EQ(Dialog.ClientWidth(), 30 + 2 * W);
  // Twenty rows for 19 entries, one row more than the names need.
  EXPECT_EQ(Dialog.ListBox1.Height(), 20 * Zeile);
  EXPECT_EQ(Dialog.ClientHeight(), 30 + 20 * Zeile + H + 12);

  const int Bildbreite = GetSystemMetrics(SM_CXSCREEN);
  const int Bildhoehe = GetSystemMetrics(SM_CYSCREEN);
  // Centring uses the outer size with frame and title bar, not the client size checked above. The
  // formula has no floor at 0, so it holds while the dialog is smaller than the screen.
  EXPECT_EQ(Dialog.Left(), (Bildbreite - Dialog.Width()) / 2 - 1);
  EXPECT_EQ(Dialog.Top(), (Bildhoehe - Dialog.Height()) / 2 - 1);

  const int Breiter = Dialog.ClientWidth();
  Dialog.SetRand(20);
  // The width holds three margins, so going from 10 to 20 adds 3 * 10 = 30.
  EXPECT_EQ(Dialog.ClientWidth(), Breiter + 30) << "writing Rand lays out at once";
  EXPECT_EQ(Dialog.ListBox1.Top(), 20);
}

TEST_F(Hintergrunddialog, TheListTakesTheWholeFontTheButtonsOnlyFaceSizeAndStyle) {
  TFont Schrift;
  Schrift.SetName(L"Courier New");
  Schrift.SetSize(20);
  Schrift.SetStyle({TFontStyle::fsItalic});
  Schrift.SetColor(RGBColor(255, 0, 0));
  Schrift.SetCharset(161);
  // Read before the assignment, because the buttons are expected to keep exactly these two values.
  const TColor KnopfFarbe = Dialog.Button1.Font.Color();
  const auto KnopfZeichensatz = Dialog.Button1.Font.Charset();
  // The dialog has no label of its own; one added to it is treated as the list is.
  TLabel Beschriftung(&Dialog);

  Dialog.SchriftartZuweisen(Schrift, hintergrund::HintergrundFarben[3]);

  // The list type is spelled out because the two pointers differ in type and none could be deduced
  // from them.
  for (const TControl* Text : std::initializer_list<const TControl*>{&Dialog.ListBox1, &Beschriftung}) {
    EXPECT_EQ(Text->Color(), hintergrund::HintergrundFarben[3]);
    EXPECT_EQ(Text->Font.Name(), L"Courier New");
    EXPECT_EQ(Text->Font.Color(), RGBColor(255, 0, 0));
    EXPECT_EQ(Text->Font.Charset(), 161);
  }
  for (const TButton* B : {&Dialog.Button1, &Dialog.Button2}) {
    EXPECT_EQ(B->Font.Name(), L"Courier New");
    EXPECT_EQ(B->Font.Size(), 20);
    EXPECT_EQ(B->Font.Style(), TFontStyles{TFontStyle::fsItalic});
    EXPECT_EQ(B->Font.Color(), KnopfFarbe);
    EXPECT_EQ(B->Font.Charset(), KnopfZeichensatz);
  }
  // The background colour passed in goes to the list and the label; the form's own stays as it
  // was.
  EXPECT_EQ(Dialog.Color(), clBtnFace);
}

}  // namespace
