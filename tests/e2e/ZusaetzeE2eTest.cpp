// Datei, Speichern unter and Würfel, Statistik driven as a person does: real keys open them,
// the system's Save As dialog is answered, and what lands on disk and what the dialog shows
// are compared with the result area as the test reads it.
#include "e2e/Treiber.h"
#include "komponenten/Handles.h"
#include "testhilfen/Win32Hilfen.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr wchar_t Speichertitel[] = L"Würfelergebnisse speichern";
constexpr wchar_t Statistiktitel[] = L"Statistik";
// The file name field of the Save As dialog: a combo box on newer systems, an edit on older.
constexpr int DateinameCombo = 0x47C;
constexpr int DateinameEdit = 0x480;
constexpr wchar_t Ordnerschluessel[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// A static the dialog shows: not the one-pixel live region, whose text is for screen readers.
bool Gezeigt(HWND AStatic) {
  RECT R{};
  GetClientRect(AStatic, &R);
  return IsWindowVisible(AStatic) && (R.right > 1 || R.bottom > 1);
}

bool DateiDa(const std::wstring& APfad) { return GetFileAttributesW(APfad.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring HeutigerName() {
  SYSTEMTIME Heute{};
  GetLocalTime(&Heute);
  wchar_t Name[64];
  std::swprintf(Name, 64, L"Dadomat %04u-%02u-%02u.txt", Heute.wYear, Heute.wMonth, Heute.wDay);
  return Name;
}

// What the file must hold for the lines the result area shows: BOM, UTF-8, CR LF after each.
std::string ErwarteteBytes(const std::vector<std::wstring>& AZeilen) {
  std::string Bytes = "\xEF\xBB\xBF";
  for (const std::wstring& Zeile : AZeilen) Bytes += Utf8(Zeile) + "\r\n";
  return Bytes;
}

// The error box of a failed save: the file, then the system's text for the error without its
// line break, and the full stop the box adds after a letter.
std::wstring Fehlertext(const std::wstring& AZiel, DWORD AFehler) {
  wchar_t* System = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 AFehler, 0, reinterpret_cast<wchar_t*>(&System), 0, nullptr);
  std::wstring Systemtext = System ? System : L"";
  LocalFree(System);
  while (!Systemtext.empty() && (Systemtext.back() == L'\n' || Systemtext.back() == L'\r')) Systemtext.pop_back();
  if (!Systemtext.empty() && Systemtext.back() > L'.') Systemtext += L'.';
  return L"Die Datei '" + AZiel + L"' konnte nicht gespeichert werden.\r\n" + Systemtext;
}

std::wstring Komma(double AWert, int AStellen) {
  wchar_t Text[64];
  std::swprintf(Text, 64, L"%.*f", AStellen, AWert);
  std::wstring T = Text;
  for (wchar_t& c : T) {
    if (c == L'.') c = L',';
  }
  return T;
}

// The tail of the chi-square distribution with 5 degrees of freedom, in closed form: computed
// here apart from the program's own incomplete gamma function.
double ChiQuadratP5(double x) {
  const double Pi = 3.14159265358979323846;
  return std::erfc(std::sqrt(x / 2)) + std::sqrt(2 / Pi) * std::exp(-x / 2) * (std::sqrt(x) + std::pow(x, 1.5) / 3);
}

class Zusaetze : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(ProgramPath().empty()) << "DADOMAT_EXE is not set";
    Starten();
  }

  void Starten() { StartToHeader(Program, Dir.Path(), Main, Memo); }

  void TearDown() override {
    if (Main && IsWindow(Main)) PostMessageW(Main, WM_CLOSE, 0, 0);
    if (!Program.WaitForExit()) {
      SaveScreenshot(L"dadomat-e2e-zusaetze-teardown.bmp");
      ADD_FAILURE() << "the program did not end";
    }
  }

  std::vector<std::wstring> Lines() const { return ResultLines(Main); }
  // Presses the keys and waits until each has added its line.
  void Wuerfeln(const std::vector<WORD>& ATasten) {
    for (WORD Taste : ATasten) {
      const std::size_t Vorher = Lines().size();
      PressKey(Taste);
      ASSERT_TRUE(WaitUntil([&] { return Lines().size() == Vorher + 1; })) << "no line for key " << Taste;
    }
  }
  // The area is looked up each time: Datei, Neu puts a new one in place of the old.
  bool FokusImErgebnis() const {
    return WaitUntil([&] { return GetForegroundWindow() == Main && FocusedControl(Main) == ResultArea(Main); });
  }

  // The Save As dialog, opened with Ctrl+S; its file name field.
  HWND SpeichernOeffnen() {
    PressKey('S', Ctrl);
    return Program.WaitForWindow(Speichertitel);
  }
  static HWND Dateiname(HWND ADialog) {
    HWND Feld = GetDlgItem(ADialog, DateinameCombo);
    return Feld ? Feld : GetDlgItem(ADialog, DateinameEdit);
  }
  // Types nothing: the path goes into the field as a paste would put it, then Enter is pressed.
  static void Bestaetigen(HWND ADialog, const std::wstring& APfad) {
    SendMessageW(Dateiname(ADialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(APfad.c_str()));
    PressKey(VK_RETURN);
  }
  // A message box above the Save As dialog (its overwrite question) or above the main window.
  std::optional<MessageBoxWindow> Meldung(HWND AAusser = nullptr) const {
    std::optional<MessageBoxWindow> Box;
    WaitUntil([&] {
      for (HWND Fenster : Program.TopLevelWindows()) {
        if (Fenster == AAusser || !IsWindowVisible(Fenster) || ClassName(Fenster) != L"#32770") continue;
        // A box is read once it has its text: the system fills it in after the window exists,
        // which a slow (emulated) program lets another process see.
        HWND Text = GetDlgItem(Fenster, 0xFFFF);
        if (Text && !WindowText(Text).empty()) {
          Box = MessageBoxWindow{Fenster, WindowText(Fenster), WindowText(Text)};
          return true;
        }
      }
      return false;
    });
    return Box;
  }
  // Saves to APfad, an existing file, answering the system's question whether to replace it with
  // yes where it asks: the box that follows, the program's error box where the save fails.
  std::optional<MessageBoxWindow> UeberschreibenUndMeldung(const std::wstring& APfad) {
    const HWND Dialog = SpeichernOeffnen();
    if (!Dialog) return std::nullopt;
    Bestaetigen(Dialog, APfad);
    auto Box = Meldung(Dialog);
    if (Box && Box->Caption == Speichertitel) {
      if (!Druecken(*Box, IDYES)) return std::nullopt;
      Box = Meldung(Dialog);
    }
    return Box;
  }
  static bool Druecken(const MessageBoxWindow& ABox, int AKnopf) {
    HWND Knopf = GetDlgItem(ABox.Window, AKnopf);
    if (!Knopf) return false;
    PostMessageW(Knopf, BM_CLICK, 0, 0);
    return WaitUntil([&] { return !IsWindow(ABox.Window) || !IsWindowVisible(ABox.Window); });
  }

  // The visible static texts of the statistics dialog, top to bottom and left to right.
  static std::vector<std::wstring> Texte(HWND ADialog) {
    struct Eintrag {
      RECT R;
      std::wstring Text;
    };
    std::vector<Eintrag> Eintraege;
    for (HWND Kind : FindChildren(ADialog, L"Static")) {
      if (!Gezeigt(Kind)) continue;
      RECT R{};
      GetWindowRect(Kind, &R);
      Eintraege.push_back({R, WindowText(Kind)});
    }
    std::sort(Eintraege.begin(), Eintraege.end(), [](const Eintrag& a, const Eintrag& b) {
      return a.R.top != b.R.top ? a.R.top < b.R.top : a.R.left < b.R.left;
    });
    std::vector<std::wstring> Ergebnis;
    for (const Eintrag& e : Eintraege) Ergebnis.push_back(e.Text);
    return Ergebnis;
  }
  HWND StatistikOeffnen() {
    PressKey('T', Ctrl);
    return Program.WaitForWindow(Statistiktitel);
  }
  bool Zu(HWND ADialog) const {
    return WaitUntil([&] { return !IsWindow(ADialog) || !IsWindowVisible(ADialog); });
  }

  ScratchDir Dir;
  Process Program;
  HWND Main = nullptr;
  HWND Memo = nullptr;
};

TEST_F(Zusaetze, SaveWritesTheLogAsTheResultAreaShowsIt) {
  Wuerfeln({'3', '5', '1', VK_RETURN});
  const HWND Dialog = SpeichernOeffnen();
  ASSERT_TRUE(Dialog) << "no Save As dialog";
  EXPECT_EQ(GetWindow(Dialog, GW_OWNER), Main);
  const std::wstring Vorschlag = WindowText(Dateiname(Dialog));
  EXPECT_TRUE(Vorschlag == HeutigerName() || Vorschlag.ends_with(L"\\" + HeutigerName())) << Utf8(Vorschlag);
  SaveWindowPicture(Dialog, L"artefacts\\speichern-dialog.bmp");
  const std::wstring Ziel = Dir.File(L"wurf.txt");
  Bestaetigen(Dialog, Ziel);
  ASSERT_TRUE(Zu(Dialog));
  ASSERT_TRUE(WaitUntil([&] { return DateiDa(Ziel); }));
  EXPECT_TRUE(testhilfen::ReadBytes(Ziel) == ErwarteteBytes(Lines())) << testhilfen::ReadBytes(Ziel);
  EXPECT_EQ(Lines().size(), 5u) << "the log stays as it is";
  EXPECT_TRUE(FokusImErgebnis());

  // The next save starts in the folder just used: taking the proposal as it is lands there.
  const HWND Zweiter = SpeichernOeffnen();
  ASSERT_TRUE(Zweiter);
  PressKey(VK_RETURN);
  ASSERT_TRUE(Zu(Zweiter));
  EXPECT_TRUE(WaitUntil([&] { return DateiDa(Dir.File(HeutigerName())); }));
}

// Like Ctrl+N, both keys work with the focus on a button; cancelling the save does nothing.
TEST_F(Zusaetze, WithTheFocusOnAButtonCtrlSAndCtrlTWorkAndCancelDoesNothing) {
  Wuerfeln({'2'});
  const auto AufEinenButton = [&] {
    for (int i = 0; i < 6 && ClassName(FocusedControl(Main)) != L"Button"; ++i) {
      const HWND Vorher = FocusedControl(Main);
      PressKey(VK_TAB);
      WaitUntil([&] { return FocusedControl(Main) != Vorher; }, 3s);
    }
    return ClassName(FocusedControl(Main)) == L"Button";
  };
  ASSERT_TRUE(AufEinenButton());
  const HWND Dialog = SpeichernOeffnen();
  ASSERT_TRUE(Dialog);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(Zu(Dialog));
  EXPECT_TRUE(FokusImErgebnis());
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_TRUE(testhilfen::FileNames(Dir.Path()).empty());

  ASSERT_TRUE(AufEinenButton());
  const HWND Statistik = StatistikOeffnen();
  ASSERT_TRUE(Statistik);
  EXPECT_EQ(Texte(Statistik).front(), L"Würfe: 1");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(Zu(Statistik));
  EXPECT_TRUE(FokusImErgebnis());
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(Zusaetze, OverwriteOnlyAfterTheQuestionIsAnsweredYes) {
  Wuerfeln({'4'});
  const std::wstring Ziel = Dir.File(L"alt.txt");
  ASSERT_TRUE(WriteBytes(Ziel, "alt", 3));
  const HWND Dialog = SpeichernOeffnen();
  ASSERT_TRUE(Dialog);
  Bestaetigen(Dialog, Ziel);
  auto Frage = Meldung(Dialog);
  ASSERT_TRUE(Frage) << "no overwrite question";
  ASSERT_TRUE(Druecken(*Frage, IDNO));
  EXPECT_EQ(testhilfen::ReadBytes(Ziel), "alt");
  ASSERT_TRUE(IsWindowVisible(Dialog)) << "No goes back to the dialog";
  ASSERT_TRUE(BringToFront(Dialog));
  Bestaetigen(Dialog, Ziel);
  Frage = Meldung(Dialog);
  ASSERT_TRUE(Frage);
  ASSERT_TRUE(Druecken(*Frage, IDYES));
  ASSERT_TRUE(Zu(Dialog));
  EXPECT_TRUE(WaitUntil([&] { return testhilfen::ReadBytes(Ziel) == ErwarteteBytes(Lines()); }));
  EXPECT_EQ(testhilfen::FileNames(Dir.Path()), std::vector<std::wstring>{L"alt.txt"});
}

// A target that another program holds open without letting it be deleted is waited for, then
// the error box names it; the file keeps its bytes and no new file is left beside it.
TEST_F(Zusaetze, AHeldTargetGivesTheErrorBoxAndStaysAsItWas) {
  Wuerfeln({'3'});
  const std::wstring Ziel = Dir.File(L"offen.txt");
  ASSERT_TRUE(WriteBytes(Ziel, "alt", 3));
  const UniqueFileHandle Gehalten(CreateFileW(Ziel.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(Gehalten);
  const auto Box = UeberschreibenUndMeldung(Ziel);
  ASSERT_TRUE(Box);
  EXPECT_EQ(Box->Caption, L"Dadomat V1.01");
  // Wine reports the sharing violation itself; Windows may report that the target could not be
  // removed.
  EXPECT_TRUE(Box->Text == Fehlertext(Ziel, ERROR_SHARING_VIOLATION) ||
              Box->Text == Fehlertext(Ziel, ERROR_UNABLE_TO_REMOVE_REPLACED))
      << Utf8(Box->Text);
  ASSERT_TRUE(PressOk(*Box));
  EXPECT_EQ(testhilfen::ReadBytes(Ziel), "alt");
  EXPECT_EQ(testhilfen::FileNames(Dir.Path()), std::vector<std::wstring>{L"offen.txt"});
  EXPECT_TRUE(FokusImErgebnis());
}

TEST_F(Zusaetze, AReadOnlyTargetGivesTheErrorBoxAndStaysAsItWas) {
  Wuerfeln({'5'});
  const std::wstring Ziel = Dir.File(L"gesperrt.txt");
  ASSERT_TRUE(WriteBytes(Ziel, "alt", 3));
  ASSERT_TRUE(SetFileAttributesW(Ziel.c_str(), FILE_ATTRIBUTE_READONLY));
  const auto Box = UeberschreibenUndMeldung(Ziel);
  ASSERT_TRUE(Box);
  EXPECT_EQ(Box->Caption, L"Dadomat V1.01");
  EXPECT_EQ(Box->Text, Fehlertext(Ziel, ERROR_ACCESS_DENIED));
  SaveWindowPicture(Box->Window, L"artefacts\\speichern-fehler.bmp");
  ASSERT_TRUE(PressOk(*Box));
  EXPECT_EQ(testhilfen::ReadBytes(Ziel), "alt");
  EXPECT_EQ(testhilfen::FileNames(Dir.Path()), std::vector<std::wstring>{L"gesperrt.txt"});
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_TRUE(FokusImErgebnis());
  SetFileAttributesW(Ziel.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The first save of a run starts in the user's Documents, here pointed at a scratch folder.
TEST_F(Zusaetze, TheFirstSaveProposesTheDocumentsFolder) {
  ScratchDir Dokumente;
  UniqueHkey Schluessel;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Ordnerschluessel, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            Schluessel.put(), nullptr),
            ERROR_SUCCESS);
  wchar_t Alt[MAX_PATH]{};
  DWORD AltBytes = sizeof Alt, Typ = 0;
  const bool HatteAlt = RegQueryValueExW(Schluessel.get(), L"Personal", nullptr, &Typ, reinterpret_cast<BYTE*>(Alt),
                                         &AltBytes) == ERROR_SUCCESS;
  struct Zurueck {
    HKEY Key;
    bool Hatte;
    DWORD Typ;
    const wchar_t* Wert;
    DWORD Bytes;
    ~Zurueck() {
      if (Hatte) RegSetValueExW(Key, L"Personal", 0, Typ, reinterpret_cast<const BYTE*>(Wert), Bytes);
      else RegDeleteValueW(Key, L"Personal");
    }
  } Wiederherstellen{Schluessel.get(), HatteAlt, Typ, Alt, AltBytes};
  // As the system keeps it: the folder without a closing backslash.
  const std::wstring Pfad = Dokumente.Path().substr(0, Dokumente.Path().size() - 1);
  ASSERT_EQ(RegSetValueExW(Schluessel.get(), L"Personal", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(Pfad.c_str()),
                           static_cast<DWORD>((Pfad.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  // The program asks for Documents when it first saves, so the running copy sees the new value.
  Wuerfeln({'1'});
  const HWND Dialog = SpeichernOeffnen();
  ASSERT_TRUE(Dialog);
  PressKey(VK_RETURN);
  ASSERT_TRUE(Zu(Dialog));
  EXPECT_TRUE(WaitUntil([&] { return DateiDa(Dokumente.File(HeutigerName())); }))
      << "not in " << Utf8(Pfad) << "; there: " << testhilfen::FileNames(Pfad).size();
}

TEST_F(Zusaetze, StatisticsOfTheCurrentLog) {
  // No roll yet: only the note.
  HWND Dialog = StatistikOeffnen();
  ASSERT_TRUE(Dialog) << "no statistics dialog";
  EXPECT_EQ(GetWindow(Dialog, GW_OWNER), Main);
  EXPECT_EQ(Texte(Dialog), std::vector<std::wstring>{L"Noch keine Würfe."});
  PressKey(VK_RETURN);
  ASSERT_TRUE(Zu(Dialog));
  EXPECT_TRUE(FokusImErgebnis());

  // Below 30 dice: no test yet.
  Wuerfeln({'5'});
  Dialog = StatistikOeffnen();
  ASSERT_TRUE(Dialog);
  EXPECT_EQ(Texte(Dialog).back(), L"Für einen Test sind es noch zu wenige Würfel.");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(Zu(Dialog));

  // 31 dice: counts, shares, mean and the test, all worked out here from the lines shown.
  Wuerfeln({'5', '5', '5', '5', '5', '1'});
  std::array<int, 6> Anzahl{};
  int Wuerfel = 0, Summe = 0;
  const auto Zeilen = Lines();
  for (std::size_t k = 1; k < Zeilen.size(); ++k) {
    for (std::size_t i = Zeilen[k].find(L".:") + 3; i < Zeilen[k].size(); i += 2) {
      const int Auge = Zeilen[k][i] - L'0';
      ++Anzahl[static_cast<std::size_t>(Auge - 1)];
      ++Wuerfel;
      Summe += Auge;
    }
  }
  ASSERT_EQ(Wuerfel, 31);
  std::vector<std::wstring> Erwartet = {L"Würfe: 7", L"Würfel: 31"};
  double Chi = 0;
  for (int f = 0; f < 6; ++f) {
    const int n = Anzahl[static_cast<std::size_t>(f)];
    Erwartet.push_back(std::to_wstring(f + 1));
    Erwartet.push_back(std::to_wstring(n));
    Erwartet.push_back(Komma(std::floor(n * 1000.0 / Wuerfel + 0.5) / 10, 1) + L" %");
    Chi += (n - Wuerfel / 6.0) * (n - Wuerfel / 6.0) / (Wuerfel / 6.0);
  }
  Erwartet.push_back(L"Mittelwert: " + Komma(std::floor(Summe * 100.0 / Wuerfel + 0.5) / 100, 2) + L" (erwartet 3,50)");
  const double P = ChiQuadratP5(Chi);
  // p as the dialog shows it: on the verdict's side of 0,01, and "p < 0,001" below that.
  const std::wstring PAngabe = P >= 0.01    ? L"p = " + Komma(P, 2)
                               : P >= 0.001 ? L"p = " + Komma(std::floor(P * 1000) / 1000, 3)
                                            : L"p < 0,001";
  Erwartet.push_back(L"Chi-Quadrat: " + Komma(Chi, 2) + L"; " + PAngabe);
  Erwartet.push_back(P >= 0.01 ? L"unauffällig" : L"auffällig");
  Dialog = StatistikOeffnen();
  ASSERT_TRUE(Dialog);
  EXPECT_EQ(Texte(Dialog), Erwartet);
  const HWND Schliessen = FindChild(Dialog, L"Button", L"Schließen");
  EXPECT_TRUE(Schliessen);
  EXPECT_EQ(FocusedControl(Dialog), Schliessen);
  SaveWindowPicture(Dialog, L"artefacts\\statistik-96dpi.bmp");
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(Zu(Dialog));
  EXPECT_TRUE(FokusImErgebnis());

  // Datei, Neu starts the counts afresh.
  PressKey('N', Ctrl);
  ASSERT_TRUE(WaitUntil([&] { return Lines().size() == 1; }));
  Dialog = StatistikOeffnen();
  ASSERT_TRUE(Dialog);
  EXPECT_EQ(Texte(Dialog), std::vector<std::wstring>{L"Noch keine Würfe."});
  PressKey(VK_RETURN);
  ASSERT_TRUE(Zu(Dialog));
}

// Every text lies inside the dialog and none covers another, at 96 and at 144 dpi; the second
// picture is kept for a person to look at.
TEST_F(Zusaetze, TheStatisticsDialogIsLaidOutForTheDpi) {
  int Breite96 = 0;
  for (DWORD Dpi : {96u, 144u}) {
    if (Dpi != 96) {
      PostMessageW(Main, WM_CLOSE, 0, 0);
      ASSERT_TRUE(Program.WaitForExit());
      ASSERT_TRUE(SetDpiForNewStarts(Dpi));
      Starten();
    }
    struct Zurueck {
      DWORD Dpi;
      ~Zurueck() {
        if (Dpi != 96) SetDpiForNewStarts(96);
      }
    } DpiZurueck{Dpi};
    Wuerfeln({'5', '5', '5', '5', '5', '5', '5', '5', '5', '5'});
    const HWND Dialog = StatistikOeffnen();
    ASSERT_TRUE(Dialog);
    RECT Client{};
    GetClientRect(Dialog, &Client);
    std::vector<RECT> Felder;
    for (HWND Kind : FindChildren(Dialog, L"Static")) {
      if (!Gezeigt(Kind)) continue;
      RECT R{};
      GetWindowRect(Kind, &R);
      MapWindowPoints(nullptr, Dialog, reinterpret_cast<POINT*>(&R), 2);
      EXPECT_TRUE(R.left >= 0 && R.top >= 0 && R.right <= Client.right && R.bottom <= Client.bottom)
          << Dpi << " dpi: " << Utf8(WindowText(Kind));
      for (const RECT& Anderes : Felder) {
        RECT Schnitt{};
        EXPECT_FALSE(IntersectRect(&Schnitt, &R, &Anderes)) << Dpi << " dpi: " << Utf8(WindowText(Kind));
      }
      Felder.push_back(R);
    }
    EXPECT_EQ(Felder.size(), 2u + 18u + 3u);
    if (Dpi == 96) Breite96 = Client.right;
    else EXPECT_GE(Client.right * 96, Breite96 * 130) << "the dialog grows with the DPI";
    SaveWindowPicture(Dialog, L"artefacts\\statistik-" + std::to_wstring(Dpi) + L"dpi.bmp");
    PressKey(VK_RETURN);
    ASSERT_TRUE(Zu(Dialog));
  }
}

// The new items in their menus, for a person to look at beside the others.
TEST_F(Zusaetze, PicturesOfTheOpenMenus) {
  for (const auto& [Taste, Name] : {std::pair{'D', L"menue-datei"}, std::pair{'W', L"menue-wuerfel"}}) {
    PressKey(static_cast<WORD>(Taste), Alt);
    HWND Menue = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      for (HWND Fenster : Program.TopLevelWindows()) {
        if (IsWindowVisible(Fenster) && ClassName(Fenster) == L"#32768") Menue = Fenster;
      }
      return Menue != nullptr;
    }));
    RECT R{};
    GetWindowRect(Menue, &R);
    EXPECT_GT(R.bottom - R.top, 0);
    // The popup lies over the main window, so the window's rectangle of the screen shows it.
    SaveWindowPicture(Main, std::wstring(L"artefacts\\") + Name + L".bmp");
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(Menue) || !IsWindowVisible(Menue); }));
  }
}

}  // namespace
