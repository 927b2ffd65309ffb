// The main window in this process for blind and low-vision users: the announcement pixel and its
// texts, and the high-contrast colours read back as pixels. Wine cannot switch high contrast on,
// so the decision is given through its override; the system colours of a high-contrast scheme
// are set with SetSysColors, as the system does when the mode is switched.
#include "haupt/Haupt.h"
#include "haupt/Kontrast.h"
#include "hintergrund/Farbtabelle.h"
#include "komponenten/Application.h"
#include "testhilfen/AnsageErwartet.h"
#include "testhilfen/Anwendung.h"

#include <gtest/gtest.h>

#include <richedit.h>
#include <uxtheme.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int Gelb = 2;

// Every rich edit this thread makes, and every name given to one through EM_SETUIANAME, seen on
// their way in: Wine ignores the message, so only sending it can be checked.
std::vector<HWND> Ergebnisbereiche;
std::vector<std::pair<HWND, std::wstring>> UiaNamen;

LRESULT CALLBACK Mithoeren(int ACode, WPARAM AWParam, LPARAM ALParam) noexcept {
  if (ACode == HC_ACTION) {
    const auto& Nachricht = *reinterpret_cast<const CWPSTRUCT*>(ALParam);
    wchar_t Klasse[32]{};
    if (Nachricht.message == WM_NCCREATE && GetClassNameW(Nachricht.hwnd, Klasse, 32) && _wcsnicmp(Klasse, L"RICHEDIT", 8) == 0) {
      Ergebnisbereiche.push_back(Nachricht.hwnd);
    }
    if (Nachricht.message == EM_SETUIANAME && Nachricht.lParam) {
      UiaNamen.emplace_back(Nachricht.hwnd, reinterpret_cast<const wchar_t*>(Nachricht.lParam));
    }
  }
  return CallNextHookEx(nullptr, ACode, AWParam, ALParam);
}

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
    SetWindowsHookExW(WH_CALLWNDPROC, Mithoeren, nullptr, GetCurrentThreadId());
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

// The live-region events of this process, with the text their window had when each came: what
// a screen reader would speak.
struct Ereignis {
  HWND Fenster;
  std::wstring Text;
  bool operator==(const Ereignis&) const = default;
};
std::vector<Ereignis> gEreignisse;
constexpr DWORD LiveRegionGeaendert = 0x8019;  // EVENT_OBJECT_LIVEREGIONCHANGED, Windows 8 on

void CALLBACK Mithoeren(HWINEVENTHOOK, DWORD, HWND AFenster, LONG AObjekt, LONG AKind, DWORD, DWORD) {
  if (AObjekt != OBJID_CLIENT || AKind != CHILDID_SELF) return;
  wchar_t Text[256]{};
  GetWindowTextW(AFenster, Text, 256);
  gEreignisse.push_back({AFenster, Text});
}

// Out-of-context events arrive with the messages of this thread: handled until AAnzahl have
// come, for a few seconds at most.
bool EreignisseAbwarten(std::size_t AAnzahl) {
  const ULONGLONG Ende = GetTickCount64() + 5000;
  for (;;) {
    Application->ProcessMessages();
    if (gEreignisse.size() >= AAnzahl || GetTickCount64() >= Ende) return gEreignisse.size() == AAnzahl;
    Sleep(10);
  }
}

int Abweichende(HDC ADc, const RECT& ARechteck, COLORREF AGrund) {
  int Anzahl = 0;
  for (int y = ARechteck.top; y < ARechteck.bottom; ++y) {
    for (int x = ARechteck.left; x < ARechteck.right; ++x) Anzahl += GetPixel(ADc, x, y) != AGrund;
  }
  return Anzahl;
}

// Pixels of AFenster that differ from AGrund, painted by the window's own WM_PAINT and read from
// its own DC.
int FremdePunkte(HWND AFenster, COLORREF AGrund) {
  RECT R{};
  GetClientRect(AFenster, &R);
  RedrawWindow(AFenster, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  HDC Dc = GetDC(AFenster);
  HDC Kopie = CreateCompatibleDC(Dc);
  HBITMAP Bild = CreateCompatibleBitmap(Dc, R.right, R.bottom);
  HGDIOBJ Vorher = SelectObject(Kopie, Bild);
  BitBlt(Kopie, 0, 0, R.right, R.bottom, Dc, 0, 0, SRCCOPY);
  ReleaseDC(AFenster, Dc);
  const int Fremde = Abweichende(Kopie, R, AGrund);
  SelectObject(Kopie, Vorher);
  DeleteObject(Bild);
  DeleteDC(Kopie);
  return Fremde;
}

// How many pixels the glyphs of AText cover, drawn in AFenster's font and place as a static text
// draws them, on AGrund in its inverse colour.
int Tintenpunkte(HWND AFenster, const std::wstring& AText, COLORREF AGrund) {
  RECT R{};
  GetClientRect(AFenster, &R);
  HDC Dc = GetDC(AFenster);
  HDC Probe = CreateCompatibleDC(Dc);
  HBITMAP Bild = CreateCompatibleBitmap(Dc, R.right, R.bottom);
  ReleaseDC(AFenster, Dc);
  HGDIOBJ VorherBild = SelectObject(Probe, Bild);
  HGDIOBJ VorherSchrift = SelectObject(Probe, reinterpret_cast<HFONT>(SendMessageW(AFenster, WM_GETFONT, 0, 0)));
  HBRUSH Pinsel = CreateSolidBrush(AGrund);
  FillRect(Probe, &R, Pinsel);
  DeleteObject(Pinsel);
  SetBkMode(Probe, TRANSPARENT);
  SetTextColor(Probe, AGrund ^ 0xFFFFFF);
  DrawTextW(Probe, AText.c_str(), -1, &R, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS);
  const int Tinte = Abweichende(Probe, R, AGrund);
  SelectObject(Probe, VorherSchrift);
  SelectObject(Probe, VorherBild);
  DeleteObject(Bild);
  DeleteDC(Probe);
  return Tinte;
}

TEST_F(Barrierefrei, EachRollAndTheNewListAreAnnouncedByAPixelThatShowsOnlyTheBackground) {
  HWND Ansage = Form1->Ansage1.Handle();
  RECT R{};
  GetWindowRect(Ansage, &R);
  EXPECT_EQ(R.right - R.left, 1);
  EXPECT_EQ(R.bottom - R.top, 1);
  gEreignisse.clear();
  const HWINEVENTHOOK Haken = SetWinEventHook(LiveRegionGeaendert, LiveRegionGeaendert, nullptr, Mithoeren,
                                              GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_TRUE(Haken);
  std::vector<Ereignis> Erwartet;
  const auto Gehoert = [&] {
    Erwartet.push_back({Ansage, testhilfen::AnsageFuerZeile(LetzteZeile())});
    EXPECT_TRUE(EreignisseAbwarten(Erwartet.size())) << Erwartet.size() << " announcements, " << gEreignisse.size()
                                                     << " events";
  };
  TMenuItem* const Wege[] = {&Form1->MenuWuerfel5Wuerfel, &Form1->MenuWuerfel1Wuerfel, &Form1->MenuWuerfelNochmals};
  for (TMenuItem* Weg : Wege) {
    Weg->Click();
    Gehoert();
    EXPECT_EQ(GetFocus(), Form1->Memo1.Handle());
  }
  SendMessageW(Form1->Button3.Handle(), BM_CLICK, 0, 0);
  Gehoert();
  // The caret stays at the start of the newest line, where a roll puts it.
  const std::size_t Laenge = Form1->Memo1.PlainText().size();
  EXPECT_EQ(Form1->Memo1.SelStart(), Laenge - LetzteZeile().size() - 1);
  EXPECT_EQ(Form1->Memo1.SelLength(), 0u);

  Form1->MenuDateiNeuClick(nullptr);
  Erwartet.push_back({Ansage, L"Neue Liste"});
  EXPECT_TRUE(EreignisseAbwarten(Erwartet.size()));
  UnhookWinEvent(Haken);
  EXPECT_EQ(gEreignisse, Erwartet);

  // Screen readers ignore what cannot be seen, so the pixel is shown, in the window's own
  // background colour and nothing else. One pixel cannot show a glyph, so the region is made as
  // large as its text for a moment: where a static would draw the text, it draws none.
  EXPECT_TRUE(IsWindowVisible(Ansage));
  const COLORREF Grund = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(FremdePunkte(Ansage, Grund), 0);
  SetWindowPos(Ansage, nullptr, 0, 0, 200, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int Tinte = Tintenpunkte(Ansage, L"Neue Liste", Grund);
  const int Fremde = FremdePunkte(Ansage, Grund);
  SetWindowPos(Ansage, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_GT(Tinte, 0) << "the text has no glyph here, so the check below cannot fail";
  EXPECT_EQ(Fremde, 0) << "of " << Tinte << " pixels the text's glyphs cover";
}

// The area made at start and each one Neu puts in its place is named for UI Automation readers,
// right when it is made. The live region answers no WM_GETOBJECT of its own: NVDA drops the
// events of a window with a UI Automation provider.
TEST_F(Barrierefrei, EveryResultAreaIsNamedForUIAutomationAndTheLiveRegionHasNoProvider) {
  for (int i = 0; i < 2; ++i) Form1->MenuDateiNeuClick(nullptr);
  ASSERT_GE(Ergebnisbereiche.size(), 3u) << "the start's area and one for each Neu";
  EXPECT_EQ(Ergebnisbereiche.back(), Form1->Memo1.Handle());
  for (std::size_t i = 0; i < Ergebnisbereiche.size(); ++i) {
    const std::pair<HWND, std::wstring> Erwartet{Ergebnisbereiche[i], L"Würfelergebnisse"};
    EXPECT_TRUE(std::find(UiaNamen.begin(), UiaNamen.end(), Erwartet) != UiaNamen.end()) << "area " << i << " has no name";
  }
  constexpr LPARAM UiaRootObjectId = -25;
  EXPECT_EQ(SendMessageW(Form1->Ansage1.Handle(), WM_GETOBJECT, 0, UiaRootObjectId), 0);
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
