// The main window in this process for blind and low-vision users: the announcement pixel and its
// texts, and the high-contrast colours read back as pixels. Wine cannot switch high contrast on,
// so the decision is given through its override; the system colours of a high-contrast scheme
// are set with SetSysColors, as the system does when the mode is switched.
#include "haupt/Haupt.h"
#include "haupt/Kontrast.h"
#include "hintergrund/Farbtabelle.h"
#include "komponenten/Application.h"
#include "haupt/AnsageErwartet.h"
#include "testhilfen/Anwendung.h"

#include <gtest/gtest.h>

#include <richedit.h>
#include <uxtheme.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int Gelb = 2;

// A window's pixel in its client coordinates, once everything pending is painted.
COLORREF Punkt(HWND AFenster, int AX, int AY) {
  RedrawWindow(Form1->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HDC Dc = GetDC(AFenster);
  const COLORREF Farbe = GetPixel(Dc, AX, AY);
  ReleaseDC(AFenster, Dc);
  return Farbe;
}

// The three surfaces a colour scheme decides, each read where no text or edge lies: the result
// area's bottom-right corner (the log holds its header only), and a few pixels in from the left
// of the status bar (its text is centred) and of the first button.
struct Flaechen {
  COLORREF Ergebnisse, Statusleiste, Knopf;
};

Flaechen Lesen() {
  RECT R{};
  GetClientRect(Form1->Memo1.Handle(), &R);
  const COLORREF Ergebnisse = Punkt(Form1->Memo1.Handle(), R.right - 4, R.bottom - 4);
  GetClientRect(Form1->StatusBar1.Handle(), &R);
  const COLORREF Statusleiste = Punkt(Form1->StatusBar1.Handle(), 6, R.bottom / 2);
  GetClientRect(Form1->Button1.Handle(), &R);
  const COLORREF Knopf = Punkt(Form1->Button1.Handle(), 6, R.bottom / 2);
  return {Ergebnisse, Statusleiste, Knopf};
}

// Every value of the settings key: name, type and bytes.
using Werte = std::vector<std::pair<std::wstring, std::vector<BYTE>>>;

Werte Einstellungen() {
  Werte Ergebnis;
  HKEY Schluessel = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Dadomat", 0, KEY_READ, &Schluessel) != ERROR_SUCCESS) return Ergebnis;
  for (DWORD i = 0;; ++i) {
    wchar_t Name[256];
    DWORD NameLaenge = 256, Typ = 0, Groesse = 0;
    if (RegEnumValueW(Schluessel, i, Name, &NameLaenge, nullptr, &Typ, nullptr, &Groesse) != ERROR_SUCCESS) break;
    std::vector<BYTE> Daten(Groesse + sizeof Typ);
    NameLaenge = 256;
    RegEnumValueW(Schluessel, i, Name, &NameLaenge, nullptr, &Typ, Daten.data() + sizeof Typ, &Groesse);
    std::memcpy(Daten.data(), &Typ, sizeof Typ);
    Ergebnis.emplace_back(Name, std::move(Daten));
  }
  RegCloseKey(Schluessel);
  return Ergebnis;
}

// Puts the key back as it was before the test saved into it, for the test programs after this.
void Zurueckschreiben(const Werte& AWerte) {
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Dadomat");
  if (AWerte.empty()) return;
  HKEY Schluessel = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dadomat", 0, nullptr, 0, KEY_WRITE, nullptr, &Schluessel,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  for (const auto& [Name, Daten] : AWerte) {
    DWORD Typ = 0;
    std::memcpy(&Typ, Daten.data(), sizeof Typ);
    RegSetValueExW(Schluessel, Name.c_str(), 0, Typ, Daten.data() + sizeof Typ, static_cast<DWORD>(Daten.size() - sizeof Typ));
  }
  RegCloseKey(Schluessel);
}

DWORD TextEffekte() {
  CHARFORMAT2W Format{};
  Format.cbSize = sizeof Format;
  SendMessageW(Form1->Memo1.Handle(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&Format));
  return Format.dwEffects;
}

// What the system sets when a high-contrast scheme (black) comes on.
constexpr std::array<int, 4> SchemaIndizes{COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT};
constexpr std::array<COLORREF, 4> SchemaFarben{RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)};

class Barrierefrei : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // A visual style draws the status bar in its own colours, neither the user's nor the
    // system's (Wine's built-in style does so too); in high contrast Windows draws without
    // one, and so does this test.
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    Form1->Show();
    SetWindowTheme(Form1->StatusBar1.Handle(), L" ", L" ");
  }
  void SetUp() override {
    for (std::size_t i = 0; i < SchemaIndizes.size(); ++i) Systemfarben[i] = GetSysColor(SchemaIndizes[i]);
    Form1->MenuDateiNeuClick(nullptr);
  }
  void TearDown() override {
    SetSysColors(static_cast<int>(SchemaIndizes.size()), SchemaIndizes.data(), Systemfarben.data());
    haupt::HoherKontrastVorgeben(std::nullopt);
    SendMessageW(Form1->Handle(), WM_SYSCOLORCHANGE, 0, 0);
  }

  std::array<COLORREF, 4> Systemfarben{};
};

std::wstring LetzteZeile() {
  std::wstring Text = Form1->Memo1.PlainText();
  while (!Text.empty() && Text.back() == L'\r') Text.pop_back();
  return Text.substr(Text.rfind(L'\r') + 1);
}

TEST_F(Barrierefrei, EachRollAndTheNewListAreAnnouncedByAPixelThatShowsOnlyTheBackground) {
  HWND Ansage = Form1->Ansage1.Handle();
  RECT R{};
  GetWindowRect(Ansage, &R);
  EXPECT_EQ(R.right - R.left, 1);
  EXPECT_EQ(R.bottom - R.top, 1);
  TMenuItem* const Wege[] = {&Form1->MenuWuerfel5Wuerfel, &Form1->MenuWuerfel1Wuerfel, &Form1->MenuWuerfelNochmals};
  for (TMenuItem* Weg : Wege) {
    Weg->Click();
    EXPECT_EQ(Form1->Ansage1.Text(), testhilfen::AnsageFuerZeile(LetzteZeile()));
    EXPECT_EQ(GetFocus(), Form1->Memo1.Handle());
  }
  SendMessageW(Form1->Button3.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Form1->Ansage1.Text(), testhilfen::AnsageFuerZeile(LetzteZeile()));
  // The caret stays at the start of the newest line, where a roll puts it.
  const std::size_t Laenge = Form1->Memo1.PlainText().size();
  EXPECT_EQ(Form1->Memo1.SelStart(), Laenge - LetzteZeile().size() - 1);
  EXPECT_EQ(Form1->Memo1.SelLength(), 0u);
  // Screen readers ignore what cannot be seen, so the pixel is shown, in the window's own
  // background colour and nothing else.
  EXPECT_TRUE(IsWindowVisible(Ansage));
  EXPECT_EQ(Punkt(Form1->Handle(), 0, 0), GetSysColor(COLOR_BTNFACE));

  Form1->MenuDateiNeuClick(nullptr);
  EXPECT_EQ(Form1->Ansage1.Text(), L"Neue Liste");
  EXPECT_EQ(GetFocus(), Form1->Memo1.Handle());
}

TEST_F(Barrierefrei, HighContrastPaintsTheSystemsColoursAtOnceAndBackWithoutTouchingTheSettings) {
  const COLORREF Gelbwert = hintergrund::HintergrundFarben[Gelb];
  haupt::HoherKontrastVorgeben(false);
  const Werte Anfang = Einstellungen();
  struct Aufraeumen {
    const Werte& Anfang;
    ~Aufraeumen() { Zurueckschreiben(Anfang); }
  } Aufraeumer{Anfang};
  Form1->SetHintergrundNr(Gelb);
  Form1->RegistryLadenSpeichern(false);
  const Werte Vorher = Einstellungen();
  ASSERT_FALSE(Vorher.empty());
  const TColor Schriftfarbe = AktuelleSchrift->Color();

  Flaechen F = Lesen();
  EXPECT_EQ(F.Ergebnisse, Gelbwert);
  EXPECT_EQ(F.Statusleiste, Gelbwert);
  EXPECT_EQ(F.Knopf, GetSysColor(COLOR_BTNFACE));

  // The mode comes on: the system says so with WM_SETTINGCHANGE.
  haupt::HoherKontrastVorgeben(true);
  SendMessageW(Form1->Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
  F = Lesen();
  EXPECT_EQ(F.Ergebnisse, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(F.Statusleiste, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(F.Knopf, GetSysColor(COLOR_BTNFACE));
  EXPECT_TRUE(TextEffekte() & CFE_AUTOCOLOR) << "the result area's text takes the system's colour";
  // The user's choice is kept, and a save meanwhile writes it, not the system's colours.
  EXPECT_EQ(Form1->HintergrundNr(), Gelb);
  EXPECT_EQ(AktuelleFarbe, hintergrund::HintergrundFarben[Gelb]);
  EXPECT_EQ(AktuelleSchrift->Color(), Schriftfarbe);
  Form1->RegistryLadenSpeichern(false);
  EXPECT_EQ(Einstellungen(), Vorher);

  // The scheme's colours arrive (SetSysColors sends WM_SYSCOLORCHANGE): in a high-contrast
  // scheme window and button face are one colour, and all three surfaces show it.
  ASSERT_TRUE(SetSysColors(static_cast<int>(SchemaIndizes.size()), SchemaIndizes.data(), SchemaFarben.data()));
  Application->ProcessMessages();
  F = Lesen();
  EXPECT_EQ(F.Ergebnisse, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(F.Statusleiste, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(F.Knopf, GetSysColor(COLOR_WINDOW));
  ASSERT_TRUE(SetSysColors(static_cast<int>(SchemaIndizes.size()), SchemaIndizes.data(), Systemfarben.data()));
  Application->ProcessMessages();

  // The mode goes off; the colour change that comes with it brings the user's colour back.
  haupt::HoherKontrastVorgeben(false);
  SendMessageW(Form1->Handle(), WM_SYSCOLORCHANGE, 0, 0);
  F = Lesen();
  EXPECT_EQ(F.Ergebnisse, Gelbwert);
  EXPECT_EQ(F.Statusleiste, Gelbwert);
  EXPECT_EQ(F.Knopf, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Einstellungen(), Vorher);
}

}  // namespace
