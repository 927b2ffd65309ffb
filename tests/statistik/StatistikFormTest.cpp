// The statistics dialog as a window, under Wine: its font and its layout when the DPI changes
// under it.
#include "statistik/StatistikForm.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "komponenten/Application.h"
#include "komponenten/Naht.h"
#include "testhilfen/Anwendung.h"
#include "testhilfen/Rechteck.h"

namespace {

class Statistikdialog : public ::testing::Test {
public:
  void Fehler(TObject*, const std::exception& AError) { Fehlermeldungen.push_back(ExceptionMessage(AError)); }

protected:
  static void SetUpTestSuite() { Application->Initialize(); }
  void SetUp() override { Application->OnException = {this, &Statistikdialog::Fehler}; }
  void TearDown() override { Application->OnException = {}; }

  // Owned by another form, as the main window owns it.
  TForm Besitzer{nullptr};
  std::vector<std::wstring> Fehlermeldungen;
};

// The statistics dialog open when its window reaches a monitor of another DPI: fonts and layout
// are made again for it, nothing overlaps, and the way back leaves every control as it was.
TEST_F(Statistikdialog, TheOpenDialogFollowsADpiChangeAndGoesBackWithoutDrift) {
  // 8 rolls of 5 dice: 40, so the test line and the verdict are there too.
  TStatistikForm Dialog(&Besitzer, 8, {7, 7, 6, 7, 6, 7});
  Dialog.Show();
  ASSERT_EQ(Dialog.Dpi(), 96);
  struct Kind {
    HWND Wnd;
    RECT Lage;
    LONG Schrift;
  };
  const auto Kinder = [&] {
    std::vector<Kind> Liste;
    for (HWND W = GetWindow(Dialog.Handle(), GW_CHILD); W; W = GetWindow(W, GW_HWNDNEXT)) {
      // The live region's pixel is for screen readers and keeps its size at every DPI.
      if (!IsWindowVisible(W) || W == Dialog.Ansage1.Handle()) continue;
      RECT R = Rechteck(W);
      MapWindowPoints(HWND_DESKTOP, Dialog.Handle(), reinterpret_cast<POINT*>(&R), 2);
      LOGFONTW Font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(W, WM_GETFONT, 0, 0)), sizeof Font, &Font);
      Liste.push_back({W, R, Font.lfHeight});
    }
    return Liste;
  };
  const auto KeineUeberlappung = [](const std::vector<Kind>& AListe, int ADpi) {
    for (std::size_t i = 0; i < AListe.size(); ++i) {
      for (std::size_t j = i + 1; j < AListe.size(); ++j) {
        RECT Schnitt{};
        EXPECT_FALSE(IntersectRect(&Schnitt, &AListe[i].Lage, &AListe[j].Lage))
            << ADpi << " dpi: controls " << i << " and " << j << " overlap";
      }
    }
  };
  const RECT Fenster = Rechteck(Dialog.Handle());
  RECT Client96{};
  GetClientRect(Dialog.Handle(), &Client96);
  const std::vector<Kind> Bei96 = Kinder();
  ASSERT_GE(Bei96.size(), 20u) << "counts, shares, faces, totals, mean, test, verdict and the button";
  KeineUeberlappung(Bei96, 96);

  const RECT Vorschlag{Fenster.left, Fenster.top, Fenster.left + (Fenster.right - Fenster.left) * 3 / 2,
                       Fenster.top + (Fenster.bottom - Fenster.top) * 3 / 2};
  SendMessageW(Dialog.Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&Vorschlag));
  EXPECT_EQ(Dialog.Dpi(), 144);
  RECT Client144{};
  GetClientRect(Dialog.Handle(), &Client144);
  EXPECT_GE(Client144.right * 100, Client96.right * 140) << "the dialog grows with the DPI";
  EXPECT_GE(Client144.bottom * 100, Client96.bottom * 140);
  const std::vector<Kind> Bei144 = Kinder();
  ASSERT_EQ(Bei144.size(), Bei96.size());
  for (std::size_t i = 0; i < Bei144.size(); ++i) {
    const RECT& R = Bei144[i].Lage;
    const RECT& Vorher = Bei96[i].Lage;
    EXPECT_NEAR(Bei144[i].Schrift, Bei96[i].Schrift * 3 / 2, 1) << "control " << i;
    EXPECT_GE((R.right - R.left) * 100, (Vorher.right - Vorher.left) * 130) << "control " << i << " kept its width";
    EXPECT_GE((R.bottom - R.top) * 100, (Vorher.bottom - Vorher.top) * 130) << "control " << i << " kept its height";
    EXPECT_LE(R.right, Client144.right) << "control " << i << " outside the dialog";
    EXPECT_LE(R.bottom, Client144.bottom) << "control " << i << " outside the dialog";
    // Its text, in the font it now has, fits its width.
    std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(Bei144[i].Wnd)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(GetWindowTextW(Bei144[i].Wnd, Text.data(), static_cast<int>(Text.size()))));
    const HDC Dc = GetDC(Bei144[i].Wnd);
    const HGDIOBJ Alt = SelectObject(Dc, reinterpret_cast<HFONT>(SendMessageW(Bei144[i].Wnd, WM_GETFONT, 0, 0)));
    SIZE Ausdehnung{};
    GetTextExtentPoint32W(Dc, Text.c_str(), static_cast<int>(Text.size()), &Ausdehnung);
    SelectObject(Dc, Alt);
    ReleaseDC(Bei144[i].Wnd, Dc);
    EXPECT_LE(Ausdehnung.cx, R.right - R.left) << "control " << i << ": its text does not fit";
  }
  KeineUeberlappung(Bei144, 144);

  SendMessageW(Dialog.Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&Fenster));
  RECT Zurueck{};
  GetClientRect(Dialog.Handle(), &Zurueck);
  EXPECT_TRUE(Zurueck == Client96) << "the dialog's size drifted";
  const std::vector<Kind> Wieder96 = Kinder();
  ASSERT_EQ(Wieder96.size(), Bei96.size());
  for (std::size_t i = 0; i < Wieder96.size(); ++i) {
    EXPECT_TRUE(Wieder96[i].Lage == Bei96[i].Lage) << "control " << i << " moved or changed its size";
    EXPECT_EQ(Wieder96[i].Schrift, Bei96[i].Schrift) << "control " << i;
  }
  Dialog.Hide();
  EXPECT_TRUE(Fehlermeldungen.empty());
}

// The message font's height that the next dialog finds, set at the dialog's seam.
int gMeldungsschrift = 0;

void MeldungsschriftSetzen(const char* AName, void* AWert) {
  if (std::string(AName) == "Statistik.Meldungsschrift") static_cast<LOGFONTW*>(AWert)->lfHeight = gMeldungsschrift;
}

// The system's message font at the user's text size, read at 96 dpi: the dialog draws exactly
// that height at 96 dpi and the height scaled from it at 120 and 144. Rounded through whole
// points, -14 (10.5 pt) was drawn at -15, and -15 (11.25 pt) at -18 instead of -19 at 120 dpi.
TEST_F(Statistikdialog, TheSystemsMessageFontKeepsItsPixelHeightAndIsScaledFromIt) {
  const struct {
    int Hoehe96, Hoehe120, Hoehe144;
  } Faelle[] = {{-12, -15, -18}, {-14, -18, -21}, {-15, -19, -23}};
  NahtHaken().store(&MeldungsschriftSetzen);
  struct Ende {
    ~Ende() { NahtHaken().store(nullptr); }
  } HakenWeg;
  for (const auto& F : Faelle) {
    SCOPED_TRACE(testing::Message() << "message font " << F.Hoehe96 << " at 96 dpi");
    gMeldungsschrift = F.Hoehe96;
    TStatistikForm Dialog(&Besitzer, 8, {7, 7, 6, 7, 6, 7});
    Dialog.Show();
    ASSERT_EQ(Dialog.Dpi(), 96);
    // Every visible control's font, read from its window.
    const auto Hoehen = [&] {
      std::vector<LONG> Liste;
      for (HWND W = GetWindow(Dialog.Handle(), GW_CHILD); W; W = GetWindow(W, GW_HWNDNEXT)) {
        if (!IsWindowVisible(W) || W == Dialog.Ansage1.Handle()) continue;
        LOGFONTW Font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(W, WM_GETFONT, 0, 0)), sizeof Font, &Font);
        Liste.push_back(Font.lfHeight);
      }
      return Liste;
    };
    const std::size_t Anzahl = Hoehen().size();
    ASSERT_GE(Anzahl, 20u);
    const RECT Fenster = Rechteck(Dialog.Handle());
    for (const auto& [Dpi, Hoehe] : {std::pair{96, F.Hoehe96}, std::pair{120, F.Hoehe120}, std::pair{144, F.Hoehe144}}) {
      if (Dpi != 96) {
        SendMessageW(Dialog.Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(Dpi, Dpi),
                     reinterpret_cast<LPARAM>(&Fenster));
      }
      ASSERT_EQ(Dialog.Dpi(), Dpi);
      EXPECT_EQ(Dialog.Font.Height(Dpi), Hoehe) << Dpi << " dpi";
      EXPECT_EQ(Hoehen(), std::vector<LONG>(Anzahl, Hoehe)) << Dpi << " dpi: the controls' fonts";
    }
    Dialog.Hide();
  }
  EXPECT_TRUE(Fehlermeldungen.empty());
}

}  // namespace
