// What a screen reader gets from Dadomat, asked from another process as a screen reader asks:
// the announcements of rolls, of a new list, of the last roll asked for again, of the statistics
// and of a save (EVENT_OBJECT_LIVEREGIONCHANGED, the source's name read through oleacc), and the
// names of the controls. Wine raises no such event itself, so without the program's
// announcements nothing is heard here. The texts expected are worded by the program's own
// functions; the native tables hold them as literals.
#include "e2e/Treiber.h"
#include "haupt/Ansage.h"
#include "statistik/Statistik.h"
#include "testhilfen/AnsageErwartet.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr DWORD LiveRegionGeaendert = 0x8019;  // EVENT_OBJECT_LIVEREGIONCHANGED

// Names heard, in the order the events came; the hook runs on this thread while it pumps.
std::vector<std::wstring> Gehoert;

// The accessible name of a window's client object, as a screen reader reads it; nothing when
// oleacc gives none. __uuidof, not IID_IAccessible: linked statically, that symbol is not the
// GUID and every call answers E_NOINTERFACE.
std::optional<std::wstring> ZugaenglicherName(HWND AFenster) {
  IAccessible* Objekt = nullptr;
  if (FAILED(AccessibleObjectFromWindow(AFenster, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&Objekt)))) {
    return std::nullopt;
  }
  VARIANT Selbst{};
  Selbst.vt = VT_I4;
  Selbst.lVal = CHILDID_SELF;
  BSTR Name = nullptr;
  std::optional<std::wstring> Ergebnis;
  if (Objekt->get_accName(Selbst, &Name) == S_OK && Name) Ergebnis = std::wstring(Name, SysStringLen(Name));
  SysFreeString(Name);
  Objekt->Release();
  return Ergebnis;
}

// The label directly before the result area in z-order, hidden, names it; the area is read-only.
void BeschriftungPruefen(HWND AErgebnis) {
  HWND Beschriftung = GetWindow(AErgebnis, GW_HWNDPREV);
  ASSERT_TRUE(Beschriftung);
  EXPECT_EQ(ClassName(Beschriftung), L"Static");
  EXPECT_FALSE(IsWindowVisible(Beschriftung));
  EXPECT_EQ(ZugaenglicherName(Beschriftung), std::optional<std::wstring>(L"Würfelergebnisse"));
  EXPECT_TRUE(GetWindowLongW(AErgebnis, GWL_STYLE) & ES_READONLY);
}

void CALLBACK Hoeren(HWINEVENTHOOK, DWORD AEreignis, HWND AFenster, LONG AObjekt, LONG AKind, DWORD, DWORD) noexcept {
  if (AEreignis != LiveRegionGeaendert) return;
  try {
    IAccessible* Objekt = nullptr;
    VARIANT Kind{};
    if (FAILED(AccessibleObjectFromEvent(AFenster, static_cast<DWORD>(AObjekt), static_cast<DWORD>(AKind), &Objekt, &Kind))) {
      Gehoert.push_back(L"(AccessibleObjectFromEvent gab nichts)");
      return;
    }
    BSTR Name = nullptr;
    if (Objekt->get_accName(Kind, &Name) == S_OK && Name) {
      Gehoert.emplace_back(Name, SysStringLen(Name));
    } else {
      Gehoert.push_back(L"(ohne Namen)");
    }
    SysFreeString(Name);
    VariantClear(&Kind);
    Objekt->Release();
  } catch (...) {
  }
}

using testhilfen::UnterWine;

class Ansage : public ::testing::Test {
protected:
  void SetUp() override {
    Gehoert.clear();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_FALSE(ProgramPath().empty()) << "DADOMAT_EXE is not set";
    StartToHeader(Program, Dir.Path(), Main, Memo);
    if (HasFatalFailure()) return;
    Haken = SetWinEventHook(LiveRegionGeaendert, LiveRegionGeaendert, nullptr, Hoeren, Program.Id(), 0,
                            WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(Haken);
  }

  void TearDown() override {
    if (Haken) UnhookWinEvent(Haken);
    if (Main && IsWindow(Main)) PostMessageW(Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(Program.WaitForExit(), std::optional<DWORD>(0));
    CoUninitialize();
  }

  std::vector<std::wstring> Lines() const { return ResultLines(Main); }
  // Presses the key and waits until the log has ALines lines and AHeard names were heard; the
  // next key waits for this, so the name read is that of this announcement.
  bool DrueckenUndWarten(WORD AKey, unsigned AModifiers, std::size_t ALines, std::size_t AHeard) {
    PressKey(AKey, AModifiers);
    return WaitUntil([&] { return Lines().size() == ALines && Gehoert.size() >= AHeard; });
  }

  // Waits until ACount names were heard in all.
  static bool GehoertBis(std::size_t ACount) { return WaitUntil([&] { return Gehoert.size() >= ACount; }); }
  // The dialog with this title, opened by Strg and the key.
  HWND Oeffnen(WORD AKey, const std::wstring& ATitel) {
    PressKey(AKey, Ctrl);
    return Program.WaitForWindow(ATitel);
  }
  static bool Zu(HWND ADialog) { return WaitUntil([&] { return !IsWindow(ADialog) || !IsWindowVisible(ADialog); }); }

  ScratchDir Dir;
  Process Program;
  HWND Main = nullptr;
  HWND Memo = nullptr;
  HWINEVENTHOOK Haken = nullptr;
};

TEST_F(Ansage, EachRollIsHeardOnceInOrderWhileTheFocusStaysInTheResultArea) {
  const struct {
    WORD Key;
    unsigned Modifiers;
  } Wuerfe[] = {{'5', None}, {VK_SPACE, None}, {'1', None}};
  std::size_t n = 0;
  for (const auto& w : Wuerfe) {
    ++n;
    ASSERT_TRUE(DrueckenUndWarten(w.Key, w.Modifiers, n + 1, n)) << "roll " << n << ": heard " << Gehoert.size();
  }
  const auto L = Lines();
  std::vector<std::wstring> Erwartet;
  for (std::size_t k = 1; k < L.size(); ++k) Erwartet.push_back(testhilfen::AnsageFuerZeile(L[k]));
  // Nothing more comes, and nothing twice; the focus never left the result area.
  EXPECT_TRUE(HoldsFor([&] { return Gehoert.size() == Erwartet.size() && FocusedControl(Main) == Memo; }));
  EXPECT_EQ(Gehoert, Erwartet);
  // A five, then the repeat of five, then one die: "Wurf 3: 4" has no sum.
  ASSERT_EQ(Gehoert.size(), 3u);
  EXPECT_NE(Gehoert[0].find(L"; Summe "), std::wstring::npos) << Utf8(Gehoert[0]);
  EXPECT_EQ(Gehoert[2].find(L"Summe"), std::wstring::npos) << Utf8(Gehoert[2]);
}

TEST_F(Ansage, NewListIsHeard) {
  ASSERT_TRUE(DrueckenUndWarten('2', None, 2, 1));
  ASSERT_TRUE(DrueckenUndWarten('N', Ctrl, 1, 2));
  EXPECT_TRUE(HoldsFor([&] { return Gehoert.size() == 2; }));
  ASSERT_EQ(Gehoert.size(), 2u);
  EXPECT_EQ(Gehoert[1], L"Neue Liste");
  // The new area took the old one's place, right behind its label.
  BeschriftungPruefen(ResultArea(Main));
}

// Würfel, Würfelbild: the window is found by its name, its picture is named with the words the
// roll was heard in (and "Noch kein Wurf" before a roll and after Neu), and it says nothing of
// its own: each roll is heard once, from the main window.
TEST_F(Ansage, ThePictureIsNamedAsTheRollIsHeardAndSaysNothingOfItsOwn) {
  PressKey('B', Ctrl);
  const HWND Bild = Program.WaitForWindow(L"Würfelbild", 10s);
  ASSERT_TRUE(Bild);
  EXPECT_EQ(ZugaenglicherName(Bild), std::optional<std::wstring>(L"Würfelbild"));
  const HWND Inhalt = GetWindow(Bild, GW_CHILD);
  ASSERT_TRUE(Inhalt);
  EXPECT_EQ(ZugaenglicherName(Inhalt), std::optional<std::wstring>(haupt::KeinWurfAnsage));
  ASSERT_TRUE(DrueckenUndWarten('5', None, 2, 1));
  ASSERT_TRUE(DrueckenUndWarten('1', None, 3, 2));
  EXPECT_TRUE(HoldsFor([&] { return Gehoert.size() == 2 && FocusedControl(Main) == Memo; }));
  ASSERT_EQ(Gehoert.size(), 2u);
  EXPECT_EQ(Gehoert[1], testhilfen::AnsageFuerZeile(Lines().back()));
  EXPECT_EQ(ZugaenglicherName(Inhalt), std::optional<std::wstring>(Gehoert[1]));
  ASSERT_TRUE(DrueckenUndWarten('N', Ctrl, 1, 3));
  EXPECT_EQ(ZugaenglicherName(Inhalt), std::optional<std::wstring>(haupt::KeinWurfAnsage));
  // Closed again, so that the next start in this prefix does not open it.
  PressKey('B', Ctrl);
  EXPECT_TRUE(Zu(Bild));
}

// Under Wine every role is ROLE_SYSTEM_CLIENT, so the kind of control is checked through class
// and style, the name through oleacc.
TEST_F(Ansage, TheControlsAreNamedForScreenReaders) {
  for (int n = 1; n <= 5; ++n) {
    const std::wstring Beschriftung = std::to_wstring(n) + L" Würfel";
    HWND Knopf = FindChild(Main, L"Button", L"&" + Beschriftung);
    ASSERT_TRUE(Knopf) << n;
    EXPECT_EQ(GetWindowLongW(Knopf, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << n;
    EXPECT_EQ(ZugaenglicherName(Knopf), Beschriftung) << n;
  }
  HWND Status = FindChild(Main, L"msctls_statusbar32");
  ASSERT_TRUE(Status);
  std::wstring Statusname = ZugaenglicherName(Status).value_or(L"");
  // A leading tab is how the bar centres its text; a reader passes over it.
  if (!Statusname.empty() && Statusname[0] == L'\t') Statusname.erase(0, 1);
  EXPECT_EQ(Statusname, L"Taste 1-5 würfelt mit 1-5 Würfel; Leertaste/Eingabe würfelt nochmals");

  BeschriftungPruefen(Memo);
  const std::optional<std::wstring> Ergebnisname = ZugaenglicherName(Memo);
  if (Ergebnisname != L"Würfelergebnisse") {
    if (!UnterWine()) {
      ADD_FAILURE() << "the result area is named " << Utf8(Ergebnisname.value_or(L"(nothing)"));
    } else {
      // todo_wine: Wine's oleacc names only its plain edit classes by the label before them; a
      // rich edit 4.1 ("RICHEDIT50W") it names by its own text.
      // One line, so that the test run's summary can list it.
      const std::wstring Name = Ergebnisname.value_or(L"(nothing)");
      std::printf("todo_wine: the result area is named by its text, not by its label (Wine's oleacc): \"%s\"\n",
                  Utf8(Name.substr(0, Name.find_first_of(L"\r\n"))).c_str());
      RecordProperty("todo_wine", "result area named by its text, not by its label");
    }
  }
}

// Strg+L before any roll, after two rolls (twice, so twice heard), and after Neu; the log, the
// caret and the focus stay as they were, and the next repeat still rolls the last number of dice.
TEST_F(Ansage, CtrlLSaysTheLastRollAgainAndMovesNothing) {
  PressKey('L', Ctrl);
  ASSERT_TRUE(GehoertBis(1));
  EXPECT_EQ(Gehoert[0], haupt::KeinWurfAnsage);
  ASSERT_TRUE(DrueckenUndWarten('3', None, 2, 2));
  ASSERT_TRUE(DrueckenUndWarten('2', None, 3, 3));

  const auto Zeilen = Lines();
  const auto Auswahl = Selection(Memo);
  for (std::size_t n : {4u, 5u}) {
    PressKey('L', Ctrl);
    ASSERT_TRUE(GehoertBis(n)) << "Strg+L number " << n - 3 << " was not heard";
  }
  EXPECT_TRUE(HoldsFor([&] {
    return Gehoert.size() == 5 && Lines() == Zeilen && Selection(Memo) == Auswahl && FocusedControl(Main) == Memo;
  }));
  ASSERT_EQ(Gehoert.size(), 5u);
  EXPECT_EQ(Gehoert[2], testhilfen::AnsageFuerZeile(Zeilen[2]));
  EXPECT_EQ(Gehoert[3], Gehoert[2]);
  EXPECT_EQ(Gehoert[4], Gehoert[2]);

  // The number of dice is the last roll's still: a repeat rolls two.
  ASSERT_TRUE(DrueckenUndWarten(VK_SPACE, None, 4, 6));
  EXPECT_EQ(Gehoert[5].find(L"Wurf 3: "), 0u) << Utf8(Gehoert[5]);
  EXPECT_EQ(std::count(Gehoert[5].begin(), Gehoert[5].end(), L','), 1) << Utf8(Gehoert[5]);

  ASSERT_TRUE(DrueckenUndWarten('N', Ctrl, 1, 7));
  PressKey('L', Ctrl);
  ASSERT_TRUE(GehoertBis(8));
  EXPECT_EQ(Gehoert[7], haupt::KeinWurfAnsage);
}

// The dialog speaks its figures once it is open, below the test's thirty dice and above; the
// focus stays on its button, nothing is said twice, and closing it says nothing.
TEST_F(Ansage, TheStatisticsAreHeardOnceWhenTheDialogOpens) {
  const std::vector<WORD> Stufen[] = {{'5'}, {'5', '5', '5', '5', '5'}};
  for (const auto& Tasten : Stufen) {
    for (WORD Taste : Tasten) ASSERT_TRUE(DrueckenUndWarten(Taste, None, Lines().size() + 1, Gehoert.size() + 1));
    const auto Zeilen = Lines();
    statistik::Augenzaehlung Anzahlen{};
    for (std::size_t k = 1; k < Zeilen.size(); ++k) {
      for (wchar_t Zeichen : Zeilen[k].substr(Zeilen[k].find(L".:") + 2)) {
        if (Zeichen >= L'1' && Zeichen <= L'6') ++Anzahlen[static_cast<std::size_t>(Zeichen - L'1')];
      }
    }
    const auto Texte = statistik::StatistikBerechnen(static_cast<std::uint32_t>(Zeilen.size() - 1), Anzahlen);
    const std::size_t Vorher = Gehoert.size();

    const HWND Dialog = Oeffnen('T', L"Statistik");
    ASSERT_TRUE(Dialog);
    ASSERT_TRUE(GehoertBis(Vorher + 1)) << "nothing heard for " << Tasten.size() << " rolls";
    const HWND Schliessen = FindChild(Dialog, L"Button", L"Schließen");
    EXPECT_TRUE(HoldsFor([&] { return Gehoert.size() == Vorher + 1 && FocusedControl(Dialog) == Schliessen; }));
    ASSERT_EQ(Gehoert.size(), Vorher + 1);
    EXPECT_EQ(Gehoert.back(), statistik::StatistikAnsage(Texte));
    // What is said is what the dialog shows.
    for (const std::wstring* Text : {&Texte.Wuerfe, &Texte.Wuerfel, &Texte.Mittelwert, &Texte.Test, &Texte.Urteil}) {
      if (!Text->empty()) {
        EXPECT_TRUE(FindChild(Dialog, L"Static", *Text)) << Utf8(*Text);
      }
    }

    PressKey(VK_ESCAPE);
    ASSERT_TRUE(Zu(Dialog));
    EXPECT_TRUE(HoldsFor([&] { return Gehoert.size() == Vorher + 1; })) << "closing said " << Utf8(Gehoert.back());
  }
  // The second time round the test was there to be spoken.
  EXPECT_NE(Gehoert.back().find(L"Chi-Quadrat"), std::wstring::npos) << Utf8(Gehoert.back());
}

// A save is heard with the file's name; a cancelled one says nothing.
TEST_F(Ansage, ASaveIsHeardWithItsFileNameAndACancelledOneIsNot) {
  ASSERT_TRUE(DrueckenUndWarten('1', None, 2, 1));
  constexpr wchar_t Speichertitel[] = L"Würfelergebnisse speichern";
  HWND Dialog = Oeffnen('S', Speichertitel);
  ASSERT_TRUE(Dialog);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(Zu(Dialog));
  EXPECT_TRUE(HoldsFor([&] { return Gehoert.size() == 1; })) << "a cancel said " << Utf8(Gehoert.back());

  Dialog = Oeffnen('S', Speichertitel);
  ASSERT_TRUE(Dialog);
  // The dialog opens with the focus in its file name field; the path goes in as a paste would.
  HWND Feld = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return ClassName(Feld = FocusedControl(Dialog)) == L"Edit"; }));
  const std::wstring Ziel = Dir.File(L"Abend am Tisch.txt");
  SendMessageW(Feld, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Ziel.c_str()));
  PressKey(VK_RETURN);
  ASSERT_TRUE(GehoertBis(2));
  EXPECT_NE(GetFileAttributesW(Ziel.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(HoldsFor([&] { return Gehoert.size() == 2; }));
  EXPECT_EQ(Gehoert.back(), haupt::GespeichertAnsage(Ziel));
  EXPECT_EQ(Gehoert.back().find(Dir.Path()), std::wstring::npos) << Utf8(Gehoert.back());
}

}  // namespace
