// The main window in this process: what its form definition and creation leave behind, and the
// window side of a roll, looked at through the components and the native menus.
#include "haupt/Haupt.h"
#include "hintergrund/Farbtabelle.h"
#include "hintergrund/KsHintergrund.h"
#include "komponenten/Application.h"
#include "komponenten/Naht.h"
#include "testhilfen/Anwendung.h"
#include "testhilfen/Rechteck.h"
#include "testhilfen/Win32Hilfen.h"
#include "utils/SicherSpeichern.h"
#include "utils/Identitaet.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace {

class HauptfensterIntern : public ::testing::Test {
public:
  void Fehler(TObject*, const std::exception& AError) { Fehlermeldungen.push_back(ExceptionMessage(AError)); }

protected:
  static void SetUpTestSuite() {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    Form1->Show();
  }
  void SetUp() override {
    Application->OnException = {this, &HauptfensterIntern::Fehler};
    Form1->MenuDateiNeuClick(nullptr);
  }
  void TearDown() override { Application->OnException = {}; }

  static bool NativeChecked(TMenuItem& AItem) {
    return (GetMenuState(AItem.Parent()->SubMenu(), AItem.Command(), MF_BYCOMMAND) & MF_CHECKED) != 0;
  }

  std::vector<std::wstring> Fehlermeldungen;
};

TEST_F(HauptfensterIntern, TheSystemMenuHasNoSizeCommandButTheOthers) {
  HMENU System = GetSystemMenu(Form1->Handle(), FALSE);
  EXPECT_EQ(GetMenuState(System, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_NE(GetMenuState(System, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_NE(GetMenuState(System, SC_MOVE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(HauptfensterIntern, TitlesAndTheFirstCheckMarkAfterCreation) {
  EXPECT_EQ(Form1->Caption(), L"Dadomat V1.01");
  EXPECT_EQ(Application->Title(), L"Dadomat V1.01");
  EXPECT_EQ(AktuelleSchrift, &Form1->FontDialog1.Font);
}

TEST_F(HauptfensterIntern, ButtonAndRadioItemRollAlikeAndMoveTheCheckMark) {
  TMenuItem* const Radio[] = {&Form1->MenuWuerfel1Wuerfel, &Form1->MenuWuerfel2Wuerfel, &Form1->MenuWuerfel3Wuerfel,
                              &Form1->MenuWuerfel4Wuerfel, &Form1->MenuWuerfel5Wuerfel};
  TButton* const Buttons[] = {&Form1->Button1, &Form1->Button2, &Form1->Button3, &Form1->Button4, &Form1->Button5};
  for (int n = 1; n <= 5; ++n) {
    for (bool ByMenu : {false, true}) {
      const std::uint32_t Before = Form1->Log().LineCount;
      if (ByMenu) {
        Radio[n - 1]->Click();
      } else {
        SendMessageW(Buttons[n - 1]->Handle(), BM_CLICK, 0, 0);
      }
      EXPECT_EQ(Form1->WuerfelNr, n) << n << (ByMenu ? " by menu" : " by button");
      EXPECT_EQ(Form1->Log().LineCount, Before + 1) << n;
      for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(Radio[k - 1]->Checked(), k == n) << "roll " << n << ", item " << k;
        EXPECT_EQ(NativeChecked(*Radio[k - 1]), k == n) << "roll " << n << ", item " << k;
      }
      EXPECT_EQ(GetFocus(), Form1->Memo1.Handle()) << n;
    }
  }
  EXPECT_TRUE(Fehlermeldungen.empty());
}

TEST_F(HauptfensterIntern, KeyPressRollsForBlankAndReturnAndSwallowsThem) {
  const struct {
    wchar_t Key;
    bool Rolls;
  } Cases[] = {{L' ', true}, {L'\r', true}, {L'x', false}, {L'1', false}, {L'\n', false}};
  for (const auto& c : Cases) {
    const std::uint32_t Before = Form1->Log().LineCount;
    const int Dice = Form1->WuerfelNr;
    wchar_t Key = c.Key;
    Form1->Memo1KeyPress(&Form1->Memo1, Key);
    EXPECT_EQ(Key == 0, c.Rolls) << "key " << int(c.Key);
    EXPECT_EQ(Form1->Log().LineCount, Before + (c.Rolls ? 1 : 0)) << "key " << int(c.Key);
    EXPECT_EQ(Form1->WuerfelNr, Dice) << "key " << int(c.Key);
  }
}

// The character height of the font a control draws with, in pixels.
LONG Schrifthoehe(const TWinControl& AControl) {
  LOGFONTW Font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(AControl.Handle(), WM_GETFONT, 0, 0)), sizeof Font, &Font);
  return Font.lfHeight;
}

// What the system sends when the window reaches a monitor of another DPI: the DPI in both
// words, and where the window should go.
void DpiWechsel(int ADpi, RECT AVorschlag) {
  SendMessageW(Form1->Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(ADpi, ADpi), reinterpret_cast<LPARAM>(&AVorschlag));
}

TEST_F(HauptfensterIntern, ADpiChangeRemakesFontsAndLayoutWhereTheSystemPutsTheWindowAndGoesBackWithoutDrift) {
  ASSERT_EQ(Form1->Dpi(), 96);
  TWinControl* const Controls[] = {&Form1->StatusBar1, &Form1->Button1, &Form1->Button2, &Form1->Button3,
                                   &Form1->Button4,    &Form1->Button5, &Form1->Memo1};
  const RECT Fenster = Rechteck(Form1->Handle());
  std::vector<RECT> Vorher;
  std::vector<LONG> HoeheVorher;
  for (TWinControl* C : Controls) {
    Vorher.push_back(Rechteck(C->Handle()));
    HoeheVorher.push_back(Schrifthoehe(*C));
  }

  // The system suggests the same place scaled by 1.5, a little lower down.
  const RECT Vorschlag{Fenster.left, Fenster.top + 7, Fenster.left + (Fenster.right - Fenster.left) * 3 / 2,
                       Fenster.top + 7 + (Fenster.bottom - Fenster.top) * 3 / 2};
  DpiWechsel(144, Vorschlag);
  const RECT Bei144 = Rechteck(Form1->Handle());
  EXPECT_EQ(Bei144.left, Vorschlag.left);
  EXPECT_EQ(Bei144.top, Vorschlag.top) << "the window must stay where the system put it, not be centred again";
  EXPECT_EQ(Bei144.right - Bei144.left, Fenster.right - Fenster.left) << "the size rule still decides the size";
  EXPECT_EQ(Bei144.bottom - Bei144.top, Fenster.bottom - Fenster.top);
  for (std::size_t i = 0; i < std::size(Controls); ++i) {
    EXPECT_NEAR(Schrifthoehe(*Controls[i]), HoeheVorher[i] * 3 / 2, 1) << "control " << i;
  }
  const RECT Knopf = Rechteck(Form1->Button1.Handle());
  EXPECT_EQ(Knopf.right - Knopf.left, 188) << "125 pixels at 96 dpi";
  EXPECT_GT(Knopf.bottom - Knopf.top, Vorher[1].bottom - Vorher[1].top) << "a taller font needs a taller button";
  const RECT Status = Rechteck(Form1->StatusBar1.Handle());
  const RECT Memo = Rechteck(Form1->Memo1.Handle());
  EXPECT_EQ(Status.top - Knopf.bottom, 15) << "10 pixels at 96 dpi between the buttons and the status bar";
  EXPECT_EQ(Knopf.top - Memo.bottom, 15);

  DpiWechsel(96, Fenster);
  EXPECT_TRUE(Rechteck(Form1->Handle()) == Fenster);
  for (std::size_t i = 0; i < std::size(Controls); ++i) {
    EXPECT_TRUE(Rechteck(Controls[i]->Handle()) == Vorher[i]) << "control " << i << " moved or changed its size";
    EXPECT_EQ(Schrifthoehe(*Controls[i]), HoeheVorher[i]) << "control " << i;
  }
  EXPECT_TRUE(Fehlermeldungen.empty());
}

TEST_F(HauptfensterIntern, TheMenusShowTheirShortcutTexts) {
  const struct {
    TMenuItem* Item;
    const wchar_t* Text;
  } Cases[] = {
      {&Form1->MenuDateiNeu, L"&Neu\tStrg+N"},
      {&Form1->MenuDateiSpeichern, L"&Speichern unter...\tStrg+S"},
      {&Form1->MenuDateiBeenden, L"&Beenden\tAlt+F4"},
      {&Form1->MenuWuerfel1Wuerfel, L"&1 Würfel ein\t1"},
      {&Form1->MenuWuerfel5Wuerfel, L"&5 Würfel ein\t5"},
      {&Form1->MenuWuerfelNochmals, L"&Nochmals würfeln\tEingabe"},
      {&Form1->MenuWuerfelStatistik, L"&Statistik...\tStrg+T"},
      {&Form1->MenuWuerfelAnsagen, L"Letzten Wurf &ansagen\tStrg+L"},
      {&Form1->MenuWuerfelBild, L"Würfel&bild\tStrg+B"},
      {&Form1->MenuAnsHintergrund, L"Schrift&hintergrund..."},
      {&Form1->PuAllesMarkieren, L"&Alles markieren\tStrg+A"},
      {&Form1->PuKopieren, L"&Kopieren\tStrg+C"},
  };
  for (const auto& c : Cases) {
    wchar_t Text[80]{};
    GetMenuStringW(c.Item->Parent()->SubMenu(), c.Item->Command(), Text, 80, MF_BYCOMMAND);
    EXPECT_STREQ(Text, c.Text);
  }
}

// The additions sit beside the first items: Speichern unter between Neu and Beenden, Statistik
// below Nochmals würfeln after a separator, then Letzten Wurf ansagen and Würfelbild at the end.
TEST_F(HauptfensterIntern, TheAddedItemsSitInTheirPlaces) {
  const struct {
    TMenuItem* Menu;
    std::vector<const wchar_t*> Items;  // "-" for a separator
  } Cases[] = {
      {&Form1->MenuDatei, {L"&Neu\tStrg+N", L"&Speichern unter...\tStrg+S", L"&Beenden\tAlt+F4"}},
      {&Form1->MenuWuerfel,
       {L"&1 Würfel ein\t1", L"&2 Würfel ein\t2", L"&3 Würfel ein\t3", L"&4 Würfel ein\t4", L"&5 Würfel ein\t5",
        L"&Nochmals würfeln\tEingabe", L"-", L"&Statistik...\tStrg+T", L"Letzten Wurf &ansagen\tStrg+L",
        L"Würfel&bild\tStrg+B"}},
  };
  for (const auto& c : Cases) {
    HMENU Menu = c.Menu->SubMenu();
    ASSERT_EQ(GetMenuItemCount(Menu), static_cast<int>(c.Items.size())) << c.Menu->Caption().size();
    for (int i = 0; i < GetMenuItemCount(Menu); ++i) {
      const std::wstring Expected = c.Items[static_cast<std::size_t>(i)];
      if (Expected == L"-") {
        EXPECT_TRUE(GetMenuState(Menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) << "position " << i;
        continue;
      }
      wchar_t Text[80]{};
      GetMenuStringW(Menu, static_cast<UINT>(i), Text, 80, MF_BYPOSITION);
      EXPECT_EQ(Text, Expected) << "position " << i;
    }
  }
}

// No two items of the menu bar and the result area's context menu answer the same key, so
// Ctrl+S, Ctrl+T and Ctrl+L take nothing from the key table.
TEST_F(HauptfensterIntern, NoTwoItemsShareAShortcut) {
  std::vector<std::pair<TShortCut, std::wstring>> Seen;
  std::function<void(TMenuItem&)> Collect = [&](TMenuItem& AItem) {
    for (int i = 0; i < AItem.Count(); ++i) {
      TMenuItem& Child = *AItem.Items(i);
      if (Child.ShortCut() != scNone) {
        for (const auto& [Key, Caption] : Seen) {
          EXPECT_NE(Key, Child.ShortCut()) << testing::PrintToString(Caption) << " and "
                                           << testing::PrintToString(Child.Caption());
        }
        Seen.emplace_back(Child.ShortCut(), Child.Caption());
      }
      Collect(Child);
    }
  };
  Collect(Form1->MainMenu1.Items());
  Collect(Form1->PopupMenu1.Items());
  EXPECT_EQ(Seen.size(), 14u);
}

// What the statistics and a save read: the model's face counts agree with the text the control
// holds, which is the header and every line, each ended by one break.
TEST_F(HauptfensterIntern, TheLogCountsItsFacesAndGivesItsTextForSaving) {
  for (int i = 0; i < 3; ++i) Form1->MenuWuerfel5Wuerfel.Click();
  Form1->MenuWuerfel2Wuerfel.Click();
  const std::wstring Text = Form1->Memo1.PlainText();
  EXPECT_EQ(Text.size(), Form1->Log().Length);
  ASSERT_TRUE(Text.starts_with(L"Gewürfelt wurde:\r1.: "));
  EXPECT_EQ(Text.back(), L'\r');
  std::array<std::uint64_t, 6> Faces{};
  for (std::size_t Line = Text.find(L'\r'); Line + 1 < Text.size(); Line = Text.find(L'\r', Line + 1)) {
    for (std::size_t i = Text.find(L".:", Line) + 3; i < Text.size() && Text[i - 1] != L'\r'; i += 2) {
      ++Faces[static_cast<std::size_t>(Text[i] - L'1')];
    }
  }
  EXPECT_EQ(Form1->Log().Faces, Faces);
  EXPECT_EQ(Form1->Log().Rolls, 4u);
  Form1->MenuDateiNeuClick(nullptr);
  EXPECT_EQ(Form1->Log().Rolls, 0u);
  EXPECT_EQ(Form1->Log().Faces, (std::array<std::uint64_t, 6>{}));
  EXPECT_EQ(Form1->Memo1.PlainText(), L"Gewürfelt wurde:\r");
}

// The background entry lives in the main window until the dialog is first opened: an entry
// outside the table selects entry 0, as the dialog's list would, and the colour follows it.
TEST_F(HauptfensterIntern, TheBackgroundEntryIsKeptWithinTheTableAndTheControlsTakeItsColour) {
  ASSERT_EQ(Hintergrunddialog, nullptr) << "nothing here opens the dialog";
  const struct {
    int Gesetzt;
    int Erwartet;
  } Faelle[] = {{3, 3}, {18, 18}, {19, 0}, {-5, 0}, {1, 1}};
  for (const auto& F : Faelle) {
    SCOPED_TRACE(F.Gesetzt);
    Form1->SetHintergrundNr(F.Gesetzt);
    EXPECT_EQ(Form1->HintergrundNr(), F.Erwartet);
    EXPECT_EQ(AktuelleFarbe, hintergrund::HintergrundFarben[F.Erwartet]);
    EXPECT_EQ(Form1->Memo1.Color(), hintergrund::HintergrundFarben[F.Erwartet]);
    EXPECT_EQ(Form1->StatusBar1.Color(), hintergrund::HintergrundFarben[F.Erwartet]);
    EXPECT_EQ(Form1->Memo1Beschriftung.Color(), hintergrund::HintergrundFarben[F.Erwartet]) << "a label takes it too";
    EXPECT_EQ(Form1->Ansage1.Color(), clBtnFace) << "the live region paints as the window, whose colour stays";
  }
  EXPECT_EQ(Hintergrunddialog, nullptr) << "setting the entry must not make the dialog";
}

// The colour dialog gives the activation back before it goes: the focus is in the result area
// from the moment the dialog disappears, so keys typed right after it reach the result area.
// (Under Wine without a window manager a hide takes about two seconds; a dialog hidden while
// still active keeps the focus all that time.)
TEST_F(HauptfensterIntern, AfterTheColourDialogTheFocusIsBackInTheResultAreaAtOnce) {
  const struct {
    const char* Name;
    WPARAM Taste;
  } Faelle[] = {{"Esc", VK_ESCAPE}, {"Enter", VK_RETURN}};
  const DWORD Fensterfaden = GetCurrentThreadId();
  for (const auto& F : Faelle) {
    SCOPED_TRACE(F.Name);
    SetActiveWindow(Form1->Handle());
    Form1->Memo1.SetFocus();
    ASSERT_EQ(GetFocus(), Form1->Memo1.Handle());
    HWND FokusBeimVerschwinden = nullptr;
    std::thread Person([&] {
      HWND Dialog = nullptr;
      for (int i = 0; i < 500 && !(Dialog && IsWindowVisible(Dialog)); ++i) {
        Sleep(10);
        Dialog = FindWindowW(kFensterklasse, L"Schrifthintergrund wählen");
      }
      PostMessageW(Dialog, WM_KEYDOWN, F.Taste, 1);
      for (int i = 0; i < 5000 && IsWindowVisible(Dialog); ++i) Sleep(1);
      GUITHREADINFO Faden{};
      Faden.cbSize = sizeof Faden;
      if (GetGUIThreadInfo(Fensterfaden, &Faden)) FokusBeimVerschwinden = Faden.hwndFocus;
      // A dialog that does not react is closed, so the case fails instead of hanging.
      if (IsWindowVisible(Dialog)) PostMessageW(Dialog, WM_CLOSE, 0, 0);
    });
    Form1->MenuAnsHintergrundClick(nullptr);
    Person.join();
    EXPECT_EQ(FokusBeimVerschwinden, Form1->Memo1.Handle()) << "the focus as the dialog disappeared";
    EXPECT_EQ(GetActiveWindow(), Form1->Handle());
    EXPECT_EQ(GetFocus(), Form1->Memo1.Handle());
  }
  EXPECT_TRUE(Fehlermeldungen.empty());
  // The other cases expect the window as a start leaves it, without the dialog.
  delete Hintergrunddialog;
  Hintergrunddialog = nullptr;
}

// A window manager maximises the window inside its own frame, so the zoomed window sits a few
// pixels off the work area's corner (openbox: (-4, -4) or (-4, -6), by its title bar). The layout
// that a WM_SIZE brings while zoomed must leave it there and zoomed; only a restore places it.
TEST_F(HauptfensterIntern, AZoomedWindowStaysWhereTheWindowManagerPutItThroughALayoutPass) {
  const HWND Fenster = Form1->Handle();
  const RECT Normal = Rechteck(Fenster);
  ShowWindow(Fenster, SW_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(Fenster));
  const RECT Maximiert = Rechteck(Fenster);
  const struct {
    int Dx, Dy;
  } Rahmen[] = {{0, 0}, {-1, -1}, {-4, -4}, {-4, -6}};
  for (const auto& R : Rahmen) {
    SCOPED_TRACE(testing::Message() << "frame offset " << R.Dx << ", " << R.Dy);
    const RECT Soll{Maximiert.left + R.Dx, Maximiert.top + R.Dy, Maximiert.right + R.Dx, Maximiert.bottom + R.Dy};
    SetWindowPos(Fenster, nullptr, Soll.left, Soll.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(Rechteck(Fenster) == Soll);
    RECT Client{};
    GetClientRect(Fenster, &Client);
    SendMessageW(Fenster, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(Client.right, Client.bottom));
    const RECT Ist = Rechteck(Fenster);
    EXPECT_TRUE(Ist == Soll) << "moved to (" << Ist.left << ", " << Ist.top << ")";
    EXPECT_TRUE(IsZoomed(Fenster));
  }
  ShowWindow(Fenster, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(Fenster));
  EXPECT_TRUE(Rechteck(Fenster) == Normal) << "a restore places the window centred again";
  EXPECT_TRUE(Fehlermeldungen.empty());
}

// A save whose every rename back is refused: the system put the old file under its interim name
// and then would not give the target's name to the new one, nor back to the old. The error box
// names the two files left beside the target, so that the user finds the log. The dialog is the
// platform's, given the name by a thread of the test's; the refusals come in at the save's seam.
std::uint32_t AltWegNeuNichtHin(const std::wstring& AZiel, const std::wstring&, const std::wstring& ASicherung) {
  if (!MoveFileExW(AZiel.c_str(), ASicherung.c_str(), 0)) return GetLastError();
  return ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}
std::uint32_t Verweigert(const std::wstring&, const std::wstring&) { return ERROR_ACCESS_DENIED; }

void DateienVerweigern(const char* AName, void* AWert) {
  if (std::string(AName) != "Speichern.Dateien") return;
  auto& Ops = *static_cast<utils::TDateiOps*>(AWert);
  Ops.Replace = AltWegNeuNichtHin;
  Ops.Move = Verweigert;
}

TEST_F(HauptfensterIntern, ASaveThatLeavesFilesBesideTheTargetNamesThemInTheErrorBox) {
  testhilfen::ScratchDir Ordner;
  const std::wstring Ziel = Ordner.File(L"wurf.txt");
  ASSERT_TRUE(testhilfen::WriteBytes(Ziel, "alt"));
  NahtHaken().store(&DateienVerweigern);
  struct Ende {
    ~Ende() { NahtHaken().store(nullptr); }
  } HakenWeg;
  const DWORD Faden = GetCurrentThreadId();
  bool Gegeben = false;
  std::thread Benutzer([&] {
    HWND Dialog = nullptr;
    for (int i = 0; i < 600 && !Dialog; ++i) {
      EnumThreadWindows(
          Faden,
          [](HWND W, LPARAM AGefunden) {
            wchar_t Klasse[16]{};
            GetClassNameW(W, Klasse, 16);
            if (std::wstring(Klasse) != L"#32770" || !IsWindowVisible(W)) return TRUE;
            *reinterpret_cast<HWND*>(AGefunden) = W;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&Dialog));
      if (!Dialog) Sleep(50);
    }
    if (!Dialog) return;
    // The file name box (cmb13), then OK; the overwrite question that follows is answered Yes.
    SetDlgItemTextW(Dialog, 0x47c, Ziel.c_str());
    Gegeben = PostMessageW(Dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(GetDlgItem(Dialog, IDOK))) != FALSE;
    for (int i = 0; i < 600; ++i) {
      HWND Frage = nullptr;
      EnumThreadWindows(
          Faden,
          [](HWND W, LPARAM AGefunden) {
            wchar_t Klasse[16]{};
            GetClassNameW(W, Klasse, 16);
            if (std::wstring(Klasse) != L"#32770" || !IsWindowVisible(W) || !GetDlgItem(W, IDYES)) return TRUE;
            *reinterpret_cast<HWND*>(AGefunden) = W;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&Frage));
      if (Frage) {
        PostMessageW(Frage, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Frage, IDYES)));
        return;
      }
      if (!IsWindow(Dialog)) return;
      Sleep(50);
    }
  });
  SendMessageW(Form1->Handle(), WM_COMMAND, Form1->MenuDateiSpeichern.Command(), 0);
  Benutzer.join();
  ASSERT_TRUE(Gegeben) << "the save dialog did not come up";
  std::vector<std::wstring> Uebrig;
  for (const std::wstring& Name : testhilfen::FileNames(Ordner.Path())) {
    if (Name != L"wurf.txt") Uebrig.push_back(Name);
  }
  ASSERT_EQ(Uebrig.size(), 2u) << "the old file under its interim name and the new one";
  const std::wstring& Alt = Uebrig[0].ends_with(L".bak") ? Uebrig[0] : Uebrig[1];
  const std::wstring& Neu = Uebrig[0].ends_with(L".bak") ? Uebrig[1] : Uebrig[0];
  EXPECT_EQ(testhilfen::ReadBytes(Ordner.File(Alt)), "alt");
  ASSERT_EQ(Fehlermeldungen.size(), 1u);
  const std::wstring& Text = Fehlermeldungen[0];
  // Its last line; without the names the box ends with the system's message.
  EXPECT_EQ(Text.substr(Text.rfind(L"\r\n") + 2),
            L"Liegen geblieben: " + Alt + L" (die alte Datei), " + Neu + L" (die neue Datei)")
      << "the whole text: " << testing::PrintToString(Text);
  for (const std::wstring& Name : Uebrig) DeleteFileW(Ordner.File(Name).c_str());
}

}  // namespace
