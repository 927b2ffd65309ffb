// The dice picture in this process: a roll reaches it in the same step as the log, its pixels
// on each of the 19 backgrounds and in high contrast, and what 1,000 rolls with it open leave
// behind in GDI and USER objects, and whose live region speaks while it is in front.
#include "haupt/Haupt.h"
#include "haupt/Kontrast.h"
#include "haupt/WuerfelbildLayout.h"
#include "hintergrund/Farbtabelle.h"
#include "komponenten/Application.h"
#include "testhilfen/AnsageErwartet.h"
#include "testhilfen/Anwendung.h"
#include "testhilfen/Augenzaehlen.h"
#include "testhilfen/Win32Hilfen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

using testhilfen::Bildpunkte;
using testhilfen::Punktfarbe;
using testhilfen::WuerfelLesen;

constexpr std::uint32_t Weiss = 0xFFFFFF;

// Live-region events of this process: the window each came from and its text then.
struct Ereignis {
  HWND Fenster;
  std::wstring Text;
  bool operator==(const Ereignis&) const = default;
};
void PrintTo(const Ereignis& AEreignis, std::ostream* AAus) {
  *AAus << "window " << AEreignis.Fenster << " \"" << testhilfen::Narrow(AEreignis.Text) << '"';
}
std::vector<Ereignis> gEreignisse;
constexpr DWORD LiveRegionGeaendert = 0x8019;  // EVENT_OBJECT_LIVEREGIONCHANGED

void CALLBACK Mithoeren(HWINEVENTHOOK, DWORD, HWND AFenster, LONG AObjekt, LONG AKind, DWORD, DWORD) {
  if (AObjekt != OBJID_CLIENT || AKind != CHILDID_SELF) return;
  wchar_t Text[256]{};
  GetWindowTextW(AFenster, Text, 256);
  gEreignisse.push_back({AFenster, Text});
}

int Helligkeit(std::uint32_t APunkt) {
  return (299 * static_cast<int>(APunkt >> 16 & 0xFF) + 587 * static_cast<int>(APunkt >> 8 & 0xFF) +
          114 * static_cast<int>(APunkt & 0xFF)) / 1000;
}

// The dice of a log line "12.: 6 1 3 3 5", in order.
std::vector<int> Augen(const std::wstring& AZeile) {
  std::vector<int> Wuerfel;
  for (std::size_t i = AZeile.find(L".: ") + 3; i < AZeile.size(); ++i) {
    if (AZeile[i] >= L'1' && AZeile[i] <= L'6') Wuerfel.push_back(AZeile[i] - L'0');
  }
  return Wuerfel;
}

std::wstring LetzteZeile() {
  const std::wstring Text = Form1->Memo1.PlainText();
  const auto Ende = Text.find_last_not_of(L"\r\n");
  const auto Anfang = Text.find_last_of(L"\r\n", Ende);
  return Text.substr(Anfang == std::wstring::npos ? 0 : Anfang + 1, Ende - (Anfang == std::wstring::npos ? 0 : Anfang + 1) + 1);
}

class WuerfelbildIntern : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    Form1->Show();
  }
  void SetUp() override {
    Form1->MenuDateiNeuClick(nullptr);
    if (!Form1->Wuerfelbild() || !Form1->Wuerfelbild()->Visible()) Form1->MenuWuerfelBild.Click();
    ASSERT_TRUE(Form1->Wuerfelbild());
    Form1->Wuerfelbild()->SetBounds(40, 40, 660, 420);
    Application->ProcessMessages();
  }
  void TearDown() override {
    haupt::HoherKontrastVorgeben(std::nullopt);
    Form1->SetHintergrundNr(hintergrund::HintergrundWeiss);
  }

  static HWND Bildfenster() { return Form1->Wuerfelbild()->Bild.Handle(); }

  // The picture as its window holds it now, without a message handled in between.
  static Bildpunkte Jetzt() {
    RECT Client{};
    GetClientRect(Bildfenster(), &Client);
    const HDC Dc = GetDC(Bildfenster());
    Bildpunkte Bild = testhilfen::PunkteAus(Dc, 0, 0, Client.right, Client.bottom);
    ReleaseDC(Bildfenster(), Dc);
    return Bild;
  }

  // The picture drawn for a known roll, 640 x 360 at 96 dpi, into a bitmap of its own.
  static Bildpunkte Gezeichnet(const std::array<int, 5>& AWuerfel) {
    TWuerfelbildFlaeche& Bild = Form1->Wuerfelbild()->Bild;
    Bild.Zeigen(7, AWuerfel.data(), 5, L"Wurf 7");
    const HDC Bildschirm = GetDC(nullptr);
    const HDC Speicher = CreateCompatibleDC(Bildschirm);
    const HBITMAP Karte = CreateCompatibleBitmap(Bildschirm, 640, 360);
    const HGDIOBJ Vorher = SelectObject(Speicher, Karte);
    Bild.Zeichnen(Speicher, 640, 360, 96);
    Bildpunkte Punkte = testhilfen::PunkteAus(Speicher, 0, 0, 640, 360);
    SelectObject(Speicher, Vorher);
    DeleteObject(Karte);
    DeleteDC(Speicher);
    ReleaseDC(nullptr, Bildschirm);
    return Punkte;
  }
};

// The picture follows the roll before the roll's handler returns: its dice, its line and its
// pixels, with no message handled in between; Neu empties it the same way.
TEST_F(WuerfelbildIntern, ARollAndNeuReachThePictureInTheSameStep) {
  EXPECT_EQ(Form1->Wuerfelbild()->Bild.Anzahl(), 0);
  EXPECT_EQ(Form1->Wuerfelbild()->Bild.Zeile(), L"Noch kein Wurf");
  TMenuItem* const Eintraege[] = {&Form1->MenuWuerfel1Wuerfel, &Form1->MenuWuerfel2Wuerfel, &Form1->MenuWuerfel3Wuerfel,
                                  &Form1->MenuWuerfel4Wuerfel, &Form1->MenuWuerfel5Wuerfel};
  for (int n = 1; n <= 5; ++n) {
    Eintraege[n - 1]->Click();
    const std::wstring Zeile = LetzteZeile();
    const std::vector<int> Soll = Augen(Zeile);
    ASSERT_EQ(Soll.size(), static_cast<std::size_t>(n)) << testhilfen::Narrow(Zeile);
    EXPECT_EQ(WuerfelLesen(Jetzt(), Weiss).Augen, Soll) << testhilfen::Narrow(Zeile);
    int Summe = 0;
    for (int A : Soll) Summe += A;
    const std::wstring Nummer = Zeile.substr(0, Zeile.find(L'.'));
    EXPECT_EQ(Form1->Wuerfelbild()->Bild.Zeile(),
              n == 1 ? L"Wurf " + Nummer : L"Wurf " + Nummer + L", Summe " + std::to_wstring(Summe));
  }
  Form1->MenuDateiNeuClick(nullptr);
  EXPECT_TRUE(WuerfelLesen(Jetzt(), Weiss).Flaechen.empty());
  EXPECT_EQ(Form1->Wuerfelbild()->Bild.Zeile(), L"Noch kein Wurf");
}

// On each of the 19 backgrounds: the background is the result area's, the dice are read with
// their pips, and the line stands out from the background. In high contrast the system's
// window colours take the place of the chosen one, whatever it is.
TEST_F(WuerfelbildIntern, LegibleOnEveryBackgroundAndInHighContrast) {
  const std::array<int, 5> Wurf{6, 5, 4, 3, 2};
  const std::vector<int> Soll(Wurf.begin(), Wurf.end());
  for (const bool Kontrast : {false, true}) {
    haupt::HoherKontrastVorgeben(Kontrast);
    for (int Nr = 0; Nr < hintergrund::HintergrundAnzahl; ++Nr) {
      SCOPED_TRACE(testing::Message() << (Kontrast ? "high contrast, " : "") << "entry " << Nr);
      Form1->SetHintergrundNr(Nr);
      const Bildpunkte Bild = Gezeichnet(Wurf);
      const std::uint32_t Grund = Kontrast ? Punktfarbe(GetSysColor(COLOR_WINDOW))
                                           : Punktfarbe(static_cast<COLORREF>(hintergrund::HintergrundFarben[Nr]));
      const std::uint32_t Flaeche = Kontrast ? Punktfarbe(GetSysColor(COLOR_WINDOW)) : Weiss;
      EXPECT_EQ(Bild.At(0, 0), Grund);
      EXPECT_EQ(Bild.At(639, 359), Grund);
      const auto Gelesen = WuerfelLesen(Bild, Flaeche);
      EXPECT_EQ(Gelesen.Augen, Soll);
      if (Gelesen.Flaechen.empty()) continue;
      // The line: its darkest or lightest pixel beneath the dice differs from the background
      // by at least half the scale of brightness.
      int Abstand = 0;
      for (int y = static_cast<int>(Gelesen.Flaechen[0].bottom) + 2; y < Bild.Hoehe; ++y) {
        for (int x = 0; x < Bild.Breite; ++x) Abstand = std::max(Abstand, std::abs(Helligkeit(Bild.At(x, y)) - Helligkeit(Grund)));
      }
      EXPECT_GE(Abstand, 128) << "the line does not stand out";
      if (Kontrast) {
        // The pips in the system's text colour.
        const RECT& F = Gelesen.Flaechen[0];
        const int Mx = (F.left + F.right) / 2, My = (F.top + F.bottom) / 2;  // the six has no middle pip
        const int Lx = F.left + (F.right - F.left) / 4 + 1;
        EXPECT_EQ(Bild.At(Lx, My), Punktfarbe(GetSysColor(COLOR_WINDOWTEXT))) << "left middle pip of the six";
        EXPECT_EQ(Bild.At(Mx, My), Flaeche);
      }
    }
  }
}

// A reader takes live-region events only from the window in front. A roll, Strg+L and Strg+N
// typed into the active picture are spoken once, through the picture's live region; typed into
// the main window, once through the main window's. The picture's pixel shows its background.
TEST_F(WuerfelbildIntern, EachAnnouncementComesOnceFromTheWindowInFront) {
  Form1->SetHintergrundNr(hintergrund::HintergrundWeiss);
  const HWINEVENTHOOK Haken = SetWinEventHook(LiveRegionGeaendert, LiveRegionGeaendert, nullptr, Mithoeren,
                                              GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_TRUE(Haken);
  struct Fall {
    const char* Name;
    bool BildVorn;
    WPARAM Taste;
    bool Strg;
  };
  const Fall Faelle[] = {
      {"3 in the picture", true, '3', false},  {"Strg+L in the picture", true, 'L', true},
      {"Strg+N in the picture", true, 'N', true}, {"5 in the main window", false, '5', false},
      {"Strg+L in the main window", false, 'L', true}, {"Strg+N in the main window", false, 'N', true},
  };
  for (const Fall& F : Faelle) {
    SCOPED_TRACE(F.Name);
    const HWND Vorn = F.BildVorn ? Form1->Wuerfelbild()->Handle() : Form1->Handle();
    SetForegroundWindow(Vorn);
    SetActiveWindow(Vorn);
    const ULONGLONG Frist = GetTickCount64() + 5000;
    while (GetActiveWindow() != Vorn && GetTickCount64() < Frist) {
      Application->ProcessMessages();
      Sleep(10);
    }
    ASSERT_EQ(GetActiveWindow(), Vorn);
    Application->ProcessMessages();
    gEreignisse.clear();
    BYTE Tasten[256]{};
    GetKeyboardState(Tasten);
    Tasten[VK_CONTROL] = F.Strg ? 0x80 : 0;
    SetKeyboardState(Tasten);
    PostMessageW(GetFocus() ? GetFocus() : Vorn, WM_KEYDOWN, F.Taste, 1);
    Application->ProcessMessages();
    Tasten[VK_CONTROL] = 0;
    SetKeyboardState(Tasten);
    const std::wstring Text = F.Taste == 'N' ? std::wstring(L"Neue Liste") : testhilfen::AnsageFuerZeile(LetzteZeile());
    const HWND Region = F.BildVorn ? Form1->Wuerfelbild()->Ansage1.Handle() : Form1->Ansage1.Handle();
    // Out-of-context events come with this thread's messages: handled until one has come, then
    // a little longer for a second that must not.
    const ULONGLONG Ende = GetTickCount64() + 5000;
    while (gEreignisse.empty() && GetTickCount64() < Ende) {
      Application->ProcessMessages();
      Sleep(10);
    }
    for (int i = 0; i < 20; ++i) {
      Application->ProcessMessages();
      Sleep(10);
    }
    EXPECT_EQ(gEreignisse, (std::vector<Ereignis>{{Region, Text}}))
        << "picture's region " << Form1->Wuerfelbild()->Ansage1.Handle() << ", main window's " << Form1->Ansage1.Handle();
    EXPECT_EQ(GetActiveWindow(), Vorn) << "the keys moved the activation";
    if (F.BildVorn) {
      EXPECT_EQ(Jetzt().At(0, 0), Weiss) << "the live region's pixel shows in the picture";
    }
  }
  UnhookWinEvent(Haken);
}

// Pumps the queue until ABedingung holds or five seconds have passed; says whether it held.
template <typename F>
bool Bis(F ABedingung) {
  const ULONGLONG Ende = GetTickCount64() + 5000;
  for (;;) {
    Application->ProcessMessages();
    if (ABedingung()) return true;
    if (GetTickCount64() >= Ende) return false;
    Sleep(10);
  }
}

// The line's ink: the block of rows, up from the lowest one that holds any pixel other than the
// background, that each hold one; the gap above the line ends it before the dice's outline.
int ZeilenHoehe(const Bildpunkte& ABild, std::uint32_t AGrund) {
  const auto Tinte = [&](int y) {
    for (int x = 0; x < ABild.Breite; ++x) {
      if (ABild.At(x, y) != AGrund) return true;
    }
    return false;
  };
  int Letzte = ABild.Hoehe - 1;
  while (Letzte >= 0 && !Tinte(Letzte)) --Letzte;
  int Erste = Letzte;
  while (Erste > 0 && Tinte(Erste - 1)) --Erste;
  return Letzte < 0 ? 0 : Letzte - Erste + 1;
}

// Switching high contrast on while the picture is open: the system's message alone makes the
// window paint itself again in the system's colours, with no roll and no resize.
TEST_F(WuerfelbildIntern, HighContrastSwitchedOnRepaintsThePicture) {
  const std::uint32_t Fenster = Punktfarbe(GetSysColor(COLOR_WINDOW));
  int Nr = 0;
  while (Nr < hintergrund::HintergrundAnzahl &&
         Punktfarbe(static_cast<COLORREF>(hintergrund::HintergrundFarben[Nr])) == Fenster) {
    ++Nr;
  }
  ASSERT_LT(Nr, hintergrund::HintergrundAnzahl);
  const std::uint32_t Gewaehlt = Punktfarbe(static_cast<COLORREF>(hintergrund::HintergrundFarben[Nr]));
  for (const UINT Nachricht : {UINT{WM_SYSCOLORCHANGE}, UINT{WM_SETTINGCHANGE}}) {
    SCOPED_TRACE(Nachricht == WM_SYSCOLORCHANGE ? "WM_SYSCOLORCHANGE" : "WM_SETTINGCHANGE");
    haupt::HoherKontrastVorgeben(false);
    Form1->SetHintergrundNr(Nr);
    Form1->MenuWuerfel3Wuerfel.Click();
    ASSERT_TRUE(Bis([&] { return Jetzt().At(0, 0) == Gewaehlt; })) << "the chosen background first";
    haupt::HoherKontrastVorgeben(true);
    Application->ProcessMessages();
    ASSERT_EQ(Jetzt().At(0, 0), Gewaehlt) << "nothing else repaints the picture";
    SendMessageW(Form1->Wuerfelbild()->Handle(), Nachricht, 0, 0);
    EXPECT_TRUE(Bis([&] { return Jetzt().At(0, 0) == Fenster; })) << "the system's window colour after the message";
  }
}

// The line's font follows the window's height: after a resize its letters are drawn taller by
// about the ratio of the two font heights, not in the font made for the first size.
TEST_F(WuerfelbildIntern, TheLineGrowsWithTheWindow) {
  TWuerfelbildForm& Form = *Form1->Wuerfelbild();
  Form.SetBounds(40, 40, 400, 260);
  Form1->MenuWuerfel5Wuerfel.Click();
  ASSERT_TRUE(Bis([&] { return WuerfelLesen(Jetzt(), Weiss).Flaechen.size() == 5; }));
  const int Klein = ZeilenHoehe(Jetzt(), Weiss);
  const int SchriftKlein = haupt::BildSchrifthoehe(Form.ClientHeight(), Form.Dpi());
  const LONG BreiteKlein = WuerfelLesen(Jetzt(), Weiss).Flaechen[0].right - WuerfelLesen(Jetzt(), Weiss).Flaechen[0].left;
  Form.SetBounds(40, 40, 900, 700);
  ASSERT_TRUE(Bis([&] {
    const auto G = WuerfelLesen(Jetzt(), Weiss);
    return G.Flaechen.size() == 5 && G.Flaechen[0].right - G.Flaechen[0].left > BreiteKlein;
  })) << "the dice drawn larger after the resize";
  const int Gross = ZeilenHoehe(Jetzt(), Weiss);
  const int SchriftGross = haupt::BildSchrifthoehe(Form.ClientHeight(), Form.Dpi());
  std::printf("line %d px at font %d, %d px at font %d\n", Klein, SchriftKlein, Gross, SchriftGross);
  ASSERT_GT(Klein, 0);
  ASSERT_GT(SchriftGross, SchriftKlein * 2) << "the two sizes must differ enough to be told apart";
  const double Soll = static_cast<double>(SchriftGross) / SchriftKlein;
  const double Ist = static_cast<double>(Gross) / Klein;
  EXPECT_NEAR(Ist, Soll, Soll * 0.2);
}

// The GDI objects the program makes and deletes, counted through the test program's own import
// table: Wine's GetGuiResources counts nothing, this counts under Wine as on Windows.
namespace gdi {

std::set<HGDIOBJ> Lebend;  // made while counting and not deleted yet
int Schriften = 0;         // fonts made while counting
int Gemachte = 0;          // all objects made while counting
bool Zaehlen = false;

// The real functions, read from the table before it is changed: a call by name from here would
// go through the table to the counting function again.
decltype(&CreateSolidBrush) EchtSolidBrush = nullptr;
decltype(&CreatePen) EchtPen = nullptr;
decltype(&CreateFontIndirectW) EchtFontIndirectW = nullptr;
decltype(&CreateCompatibleDC) EchtCompatibleDc = nullptr;
decltype(&CreateCompatibleBitmap) EchtCompatibleBitmap = nullptr;
decltype(&DeleteObject) EchtObject = nullptr;
decltype(&DeleteDC) EchtDc = nullptr;

void Gemacht(HGDIOBJ AObjekt) {
  if (!Zaehlen || !AObjekt) return;
  Lebend.insert(AObjekt);
  ++Gemachte;
}
HBRUSH WINAPI SolidBrush(COLORREF AFarbe) {
  const HBRUSH H = EchtSolidBrush(AFarbe);
  Gemacht(H);
  return H;
}
HPEN WINAPI Pen(int AStil, int ABreite, COLORREF AFarbe) {
  const HPEN H = EchtPen(AStil, ABreite, AFarbe);
  Gemacht(H);
  return H;
}
HFONT WINAPI FontIndirectW(const LOGFONTW* AFont) {
  const HFONT H = EchtFontIndirectW(AFont);
  if (Zaehlen) ++Schriften;
  Gemacht(H);
  return H;
}
HDC WINAPI CompatibleDc(HDC ADc) {
  const HDC H = EchtCompatibleDc(ADc);
  Gemacht(H);
  return H;
}
HBITMAP WINAPI CompatibleBitmap(HDC ADc, int AW, int AH) {
  const HBITMAP H = EchtCompatibleBitmap(ADc, AW, AH);
  Gemacht(H);
  return H;
}
BOOL WINAPI Object(HGDIOBJ AObjekt) {
  const BOOL Ok = EchtObject(AObjekt);
  if (Ok) Lebend.erase(AObjekt);
  return Ok;
}
BOOL WINAPI Dc(HDC ADc) {
  const BOOL Ok = EchtDc(ADc);
  if (Ok) Lebend.erase(ADc);
  return Ok;
}

// The slot of gdi32's AName in this program's import table.
void** Eintrag(const char* AName) {
  auto* const Basis = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* const Nt = reinterpret_cast<IMAGE_NT_HEADERS*>(Basis + reinterpret_cast<IMAGE_DOS_HEADER*>(Basis)->e_lfanew);
  const auto& Verzeichnis = Nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!Verzeichnis.VirtualAddress) return nullptr;
  for (auto* Imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(Basis + Verzeichnis.VirtualAddress); Imp->Name; ++Imp) {
    if (_stricmp(reinterpret_cast<const char*>(Basis + Imp->Name), "gdi32.dll") != 0 || !Imp->OriginalFirstThunk) continue;
    auto* Namen = reinterpret_cast<IMAGE_THUNK_DATA*>(Basis + Imp->OriginalFirstThunk);
    auto* Adressen = reinterpret_cast<IMAGE_THUNK_DATA*>(Basis + Imp->FirstThunk);
    for (; Namen->u1.AddressOfData; ++Namen, ++Adressen) {
      if (IMAGE_SNAP_BY_ORDINAL(Namen->u1.Ordinal)) continue;
      const auto* Name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(Basis + Namen->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(Name->Name), AName) == 0) {
        return reinterpret_cast<void**>(&Adressen->u1.Function);
      }
    }
  }
  return nullptr;
}

// Puts the counting functions in the import table for its lifetime; Gesetzt says whether each
// was found.
class Umleitung {
public:
  Umleitung() {
    Setzen("CreateSolidBrush", &SolidBrush, EchtSolidBrush);
    Setzen("CreatePen", &Pen, EchtPen);
    Setzen("CreateFontIndirectW", &FontIndirectW, EchtFontIndirectW);
    Setzen("CreateCompatibleDC", &CompatibleDc, EchtCompatibleDc);
    Setzen("CreateCompatibleBitmap", &CompatibleBitmap, EchtCompatibleBitmap);
    Setzen("DeleteObject", &Object, EchtObject);
    Setzen("DeleteDC", &Dc, EchtDc);
  }
  ~Umleitung() {
    for (auto It = FAlt.rbegin(); It != FAlt.rend(); ++It) Schreiben(It->first, It->second);
  }
  bool Gesetzt() const { return FAlt.size() == 7; }

private:
  static void Schreiben(void** AEintrag, void* AWert) {
    DWORD Alt = 0;
    VirtualProtect(AEintrag, sizeof(void*), PAGE_READWRITE, &Alt);
    *AEintrag = AWert;
    VirtualProtect(AEintrag, sizeof(void*), Alt, &Alt);
  }
  template <typename F>
  void Setzen(const char* AName, F AZaehler, F& AEcht) {
    if (void** E = Eintrag(AName)) {
      AEcht = reinterpret_cast<F>(*E);
      FAlt.push_back({E, *E});
      Schreiben(E, reinterpret_cast<void*>(AZaehler));
    }
  }
  std::vector<std::pair<void**, void*>> FAlt;
};

}  // namespace gdi

// 1,000 rolls, each drawn, delete every GDI object they make, and the line's font, made for the
// window's size, is the one it was: counted in the import table, so that it fails under Wine too.
TEST_F(WuerfelbildIntern, AThousandRollsDeleteEveryGdiObjectTheyMake) {
  Form1->MenuWuerfel5Wuerfel.Click();
  Application->ProcessMessages();
  int Gemalt = 0;
  {
    const gdi::Umleitung Umleitung;
    ASSERT_TRUE(Umleitung.Gesetzt()) << "gdi32's functions not found in the import table";
    gdi::Lebend.clear();
    gdi::Schriften = 0;
    gdi::Gemachte = 0;
    gdi::Zaehlen = true;
    for (int i = 0; i < 1000; ++i) {
      Form1->MenuWuerfel5Wuerfel.Click();
      if (i % 50 == 0) Application->ProcessMessages();
    }
    Application->ProcessMessages();
    gdi::Zaehlen = false;
    Gemalt = static_cast<int>(gdi::Lebend.size());
  }
  std::printf("GDI objects made by 1,000 rolls: %d, kept: %d; fonts made: %d\n", gdi::Gemachte, Gemalt, gdi::Schriften);
  EXPECT_GE(gdi::Gemachte, 1000) << "each roll's painting makes its brushes: the count saw none";
  EXPECT_EQ(Gemalt, 0) << "objects made by the rolls and never deleted";
  EXPECT_EQ(gdi::Schriften, 0) << "the line's font made again at the same size";
}

// 1,000 rolls with the picture open leave as many GDI and USER objects as there were.
TEST_F(WuerfelbildIntern, AThousandRollsLeaveNoGdiOrUserObjects) {
  Form1->MenuWuerfel5Wuerfel.Click();
  Application->ProcessMessages();
  const DWORD GdiVorher = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD UserVorher = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  for (int i = 0; i < 1000; ++i) {
    Form1->MenuWuerfel5Wuerfel.Click();
    if (i % 50 == 0) Application->ProcessMessages();
  }
  Application->ProcessMessages();
  const DWORD GdiNachher = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD UserNachher = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  std::printf("GDI objects %lu before, %lu after; USER objects %lu before, %lu after 1,000 rolls\n", GdiVorher,
              GdiNachher, UserVorher, UserNachher);
  if (GdiVorher == 0 && testhilfen::UnterWine()) {
    // todo_wine: Wine's GetGuiResources counts nothing.
    std::printf("todo_wine: GetGuiResources gives no counts (Wine)\n");
    RecordProperty("todo_wine", "GetGuiResources gives no counts");
  } else {
    EXPECT_GT(GdiVorher, 0u);
  }
  EXPECT_EQ(GdiNachher, GdiVorher);
  EXPECT_EQ(UserNachher, UserVorher);
}

}  // namespace
