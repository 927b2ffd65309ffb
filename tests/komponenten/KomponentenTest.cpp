// The component layer under Wine: component order, one handler for several components told
// apart by Tag, exceptions stopped at the dispatch and in the key path, menu shortcuts (a
// disabled item's key is used up too), radio groups, modal forms, the result area's capacity
// and when a font tells its control to make it again.
#include "komponenten/Application.h"
#include "testhilfen/AnwendungsUmgebung.h"
#include "komponenten/Button.h"
#include "komponenten/Font.h"
#include "komponenten/FontDialog.h"
#include "komponenten/Form.h"
#include "komponenten/Menu.h"
#include "komponenten/RichEdit.h"
#include "komponenten/Schriftgrad.h"

#include <commctrl.h>
#include <richedit.h>
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "MalDurchFaelle.h"

// The layer's subclass procedure of native controls, looked for in a window's subclass chain.
LRESULT CALLBACK LayerSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;

namespace {

// Not the program's own class: a layer that made its forms with the program's class rather than
// the one its application was given would pass unseen with it.
constexpr wchar_t kTestFensterklasse[] = L"Komponenten.Testformular";
::testing::Environment* const Anwendung =
    ::testing::AddGlobalTestEnvironment(new testhilfen::AnwendungsUmgebung(kTestFensterklasse));

// A second subclass above the layer's: at WM_NCDESTROY it lets the layer's procedure run, then
// notes whether the layer's subclass is still in the window's chain.
// GetWindowSubclass is exported by ordinal only (411), so the import library lacks it.
bool HatSubclass(HWND AWindow, SUBCLASSPROC AProc, UINT_PTR AId) {
  using Fn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
  static const auto Get = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"comctl32.dll"), MAKEINTRESOURCEA(411))));
  DWORD_PTR Daten = 0;
  return Get && Get(AWindow, AProc, AId, &Daten);
}

struct Nachsehen {
  bool NcDestroyGesehen = false;
  bool LayerNochDa = true;
};

LRESULT CALLBACK Beobachter(HWND AWindow, UINT AMsg, WPARAM AWParam, LPARAM ALParam, UINT_PTR AId,
                            DWORD_PTR ARef) {
  const LRESULT Result = DefSubclassProc(AWindow, AMsg, AWParam, ALParam);
  if (AMsg == WM_NCDESTROY) {
    auto* Befund = reinterpret_cast<Nachsehen*>(ARef);
    Befund->NcDestroyGesehen = true;
    Befund->LayerNochDa = HatSubclass(AWindow, LayerSubclassProc, 1);
    RemoveWindowSubclass(AWindow, Beobachter, AId);
  }
  return Result;
}

// Holds a key down in this thread's key state, where the layer reads modifiers from, for as
// long as it lives.
class KeyHeld {
public:
  explicit KeyHeld(int AKey) : FKey(AKey) { Set(0x80); }
  ~KeyHeld() { Set(0); }
  KeyHeld(const KeyHeld&) = delete;
  KeyHeld& operator=(const KeyHeld&) = delete;

private:
  void Set(BYTE AState) {
    BYTE State[256]{};
    GetKeyboardState(State);
    State[FKey] = AState;
    SetKeyboardState(State);
  }
  int FKey;
};

MSG KeyDown(HWND AWindow, WORD AKey) { return MSG{AWindow, WM_KEYDOWN, AKey, 1, 0, {0, 0}}; }

// A small form as a program would write one: components as members, events bound in one place.
class TTestForm : public TForm {
public:
  explicit TTestForm(TComponent* AOwner) : TForm(AOwner) {
    for (TButton* B : {&Eins, &Zwei, &Drei}) B->OnClick = {this, &TTestForm::Klick};
    Eins.Tag = 1;
    Zwei.Tag = 2;
    Drei.Tag = 3;
    Menu.Build({
        {&Datei, L"&Datei", scNone, {}, 0, false, 0, false, {
             {&Neu, L"&Neu", ShortCut('N', scCtrl), {this, &TTestForm::MenuKlick}, 10},
             {&Aus, L"&Aus", ShortCut('Q', scCtrl), {this, &TTestForm::MenuKlick}, 11},
         }},
        {&Wahl, L"&Wahl", scNone, {}, 0, false, 0, false, {
             {&Rot, L"&Rot", ShortCut('1'), {this, &TTestForm::MenuKlick}, 21, true, 1, true},
             {&Gruen, L"&Grün", ShortCut('2'), {this, &TTestForm::MenuKlick}, 22, true, 1},
             {&Blau, L"&Blau", ShortCut('3'), {this, &TTestForm::MenuKlick}, 23, true, 1},
             {&Fett, L"&Fett", scNone, {}, 24, true, 2, true},
         }},
    });
    SetMenu(&Menu);
    Kontext.Build({{&Alles, L"&Alles", ShortCut('A', scCtrl), {this, &TTestForm::MenuKlick}, 31}});
    Memo.PopupMenu = &Kontext;
  }

  TButton Eins{this};
  TButton Zwei{this};
  TButton Drei{this};
  TRichEdit Memo{this};
  TMainMenu Menu{this};
  TMenuItem Datei{this}, Neu{this}, Aus{this}, Wahl{this}, Rot{this}, Gruen{this}, Blau{this}, Fett{this};
  TPopupMenu Kontext{this};
  TMenuItem Alles{this};

  std::vector<int> Geklickt;
  std::wstring Wirft;  // when set, Klick throws this

  void Klick(TObject* Sender) {
    Geklickt.push_back(dynamic_cast<TComponent&>(*Sender).Tag);
    if (!Wirft.empty()) throw Exception(Wirft);
  }
  void MenuKlick(TObject* Sender) { Geklickt.push_back(dynamic_cast<TComponent&>(*Sender).Tag); }
};

class Komponenten : public ::testing::Test {
public:
  void SetUp() override {
    Application->OnException = {this, &Komponenten::Fehler};
    Form = std::make_unique<TTestForm>(Application);
  }
  void TearDown() override {
    Form.reset();
    Application->OnException = {};
  }
  void Fehler(TObject*, const std::exception& AError) { Fehlermeldungen.push_back(ExceptionMessage(AError)); }
  void WirftStandard(TObject*) { throw std::runtime_error("Gr\xC3\xB6\xC3\x9F" "e"); }
  [[noreturn]] void WirftZahl(TObject*) { throw 42; }
  void WirftBeimSchliessen(TObject* ASender, TCloseAction&) { WirftStandard(ASender); }

  TModalResult ModalErgebnis = mrNone;
  bool DialogSichtbar = true;
  bool HauptformGilt = false, HauptformSichtbar = false;

  std::unique_ptr<TTestForm> Form;
  std::vector<std::wstring> Fehlermeldungen;
};

TEST_F(Komponenten, ComponentsAreListedInCreationOrderAndLeaveTheListWhenTheyDie) {
  ASSERT_GE(Form->ComponentCount(), 4);
  EXPECT_EQ(Form->Components(0), &Form->Eins);
  EXPECT_EQ(Form->Components(1), &Form->Zwei);
  EXPECT_EQ(Form->Components(2), &Form->Drei);
  EXPECT_EQ(Form->Components(3), &Form->Memo);
  EXPECT_EQ(Form->Drei.ComponentIndex(), 2);
  const int Count = Form->ComponentCount();
  {
    TButton Extra(Form.get());
    EXPECT_EQ(Form->ComponentCount(), Count + 1);
    EXPECT_EQ(Form->Components(Count), &Extra);
  }
  EXPECT_EQ(Form->ComponentCount(), Count);
  // The owner's controls are its child windows, in the same order.
  EXPECT_EQ(GetWindow(Form->Handle(), GW_CHILD), Form->Eins.Handle());
  EXPECT_EQ(GetWindow(Form->Eins.Handle(), GW_HWNDNEXT), Form->Zwei.Handle());
}

// The layer names no window class of its own: a form is made with the one its application was
// given, and only the native controls on it are subclassed.
TEST_F(Komponenten, AFormIsMadeWithTheWindowClassItsApplicationWasGiven) {
  ASSERT_EQ(Application->WindowClass(), kTestFensterklasse);
  wchar_t Klasse[64]{};
  ASSERT_GT(GetClassNameW(Form->Handle(), Klasse, 64), 0);
  EXPECT_EQ(std::wstring(Klasse), Application->WindowClass());
  EXPECT_FALSE(HatSubclass(Form->Handle(), LayerSubclassProc, 1));
  EXPECT_TRUE(HatSubclass(Form->Eins.Handle(), LayerSubclassProc, 1));
  EXPECT_EQ(TWinControl::FindControl(Form->Handle()), Form.get());
}

TEST_F(Komponenten, AControlsSubclassGoesWithItsWindowWhoeverDestroysIt) {
  const HWND Knopf = Form->Eins.Handle();
  ASSERT_TRUE(HatSubclass(Knopf, LayerSubclassProc, 1));
  Nachsehen Befund;
  ASSERT_TRUE(SetWindowSubclass(Knopf, Beobachter, 7, reinterpret_cast<DWORD_PTR>(&Befund)));
  // The system destroys the children with their form, before any destructor runs.
  DestroyWindow(Form->Handle());
  EXPECT_TRUE(Befund.NcDestroyGesehen);
  EXPECT_FALSE(Befund.LayerNochDa) << "the subclass must be removed at WM_NCDESTROY";
  EXPECT_EQ(Form->Eins.Handle(), nullptr);
  EXPECT_EQ(Form->Handle(), nullptr);
  Form.reset();
  EXPECT_TRUE(Fehlermeldungen.empty());
}

TEST_F(Komponenten, OneHandlerServesSeveralButtonsAndTellsThemByTag) {
  for (TButton* B : {&Form->Drei, &Form->Eins, &Form->Zwei}) SendMessageW(B->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Form->Geklickt, (std::vector<int>{3, 1, 2}));
}

TEST_F(Komponenten, AnExceptionInAHandlerStopsAtTheDispatchAndReachesTheApplication) {
  Form->Wirft = L"kaputt";
  SendMessageW(Form->Zwei.Handle(), BM_CLICK, 0, 0);
  SendMessageW(Form->Eins.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(Form->Geklickt, (std::vector<int>{2, 1}));
  EXPECT_EQ(Fehlermeldungen, (std::vector<std::wstring>{L"kaputt", L"kaputt"}));
  // A standard exception's text arrives too (taken as UTF-8).
  Form->Eins.OnClick = {this, &Komponenten::WirftStandard};
  SendMessageW(Form->Eins.Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(Fehlermeldungen.size(), 3u);
  EXPECT_EQ(Fehlermeldungen[2], L"Größe");
}

TEST_F(Komponenten, MenuShortcutsAreUsedUpAlsoWhenTheItemIsDisabled) {
  KeyHeld Ctrl(VK_CONTROL);
  EXPECT_TRUE(Form->PreProcessKey(KeyDown(Form->Handle(), 'N')));
  EXPECT_EQ(Form->Geklickt, (std::vector<int>{10}));
  Form->Neu.SetEnabled(false);
  EXPECT_TRUE(Form->PreProcessKey(KeyDown(Form->Handle(), 'N'))) << "a disabled item's key must be used up";
  EXPECT_EQ(Form->Geklickt, (std::vector<int>{10})) << "a disabled item must not run";
  EXPECT_FALSE(Form->PreProcessKey(KeyDown(Form->Handle(), 'X')));
  EXPECT_FALSE(Form->PreProcessKey(KeyDown(Form->Handle(), '1'))) << "'1' without modifiers is another shortcut";
}

// A shortcut's handler runs in the message loop's key path, not in a window procedure: what it
// throws, even something that is no std::exception, stops there and reaches the error box.
TEST_F(Komponenten, AnythingAShortcutsHandlerThrowsStopsInTheKeyPathAndReachesTheApplication) {
  Form->Rot.OnClick = {this, &Komponenten::WirftZahl};
  ASSERT_TRUE(PostMessageW(Form->Handle(), WM_KEYDOWN, '1', 1));
  Application->ProcessMessages();
  EXPECT_EQ(Fehlermeldungen, std::vector<std::wstring>{L"Unbekannter Fehler"});
}

TEST_F(Komponenten, ShortcutWithoutModifiersDoesNotMatchWithThem) {
  EXPECT_TRUE(Form->PreProcessKey(KeyDown(Form->Handle(), '2')));
  KeyHeld Shift(VK_SHIFT);
  EXPECT_FALSE(Form->PreProcessKey(KeyDown(Form->Handle(), '2')));
  EXPECT_EQ(Form->Geklickt, (std::vector<int>{22}));
}

TEST_F(Komponenten, TheFocusedControlsContextMenuIsAskedBeforeTheMenuBar) {
  Form->Show();
  Form->Memo.SetFocus();
  ASSERT_EQ(GetFocus(), Form->Memo.Handle());
  KeyHeld Ctrl(VK_CONTROL);
  EXPECT_TRUE(Form->PreProcessKey(KeyDown(Form->Memo.Handle(), 'A')));
  Form->Eins.SetFocus();
  EXPECT_FALSE(Form->PreProcessKey(KeyDown(Form->Eins.Handle(), 'A'))) << "the context menu belongs to Memo only";
  EXPECT_EQ(Form->Geklickt, (std::vector<int>{31}));
}

TEST_F(Komponenten, CheckingARadioItemUnchecksItsGroupOnly) {
  const auto NativeChecked = [&](TMenuItem& AItem) {
    return (GetMenuState(AItem.Parent()->SubMenu(), AItem.Command(), MF_BYCOMMAND) & MF_CHECKED) != 0;
  };
  Form->Blau.SetChecked(true);
  EXPECT_FALSE(Form->Rot.Checked());
  EXPECT_FALSE(Form->Gruen.Checked());
  EXPECT_TRUE(Form->Blau.Checked());
  EXPECT_TRUE(Form->Fett.Checked()) << "another group keeps its mark";
  EXPECT_FALSE(NativeChecked(Form->Rot));
  EXPECT_TRUE(NativeChecked(Form->Blau));
  EXPECT_TRUE(NativeChecked(Form->Fett));
}

TEST_F(Komponenten, TheMenuShowsTheShortcutTextOfItsOwnShortcut) {
  wchar_t Text[64]{};
  GetMenuStringW(Form->Datei.SubMenu(), Form->Neu.Command(), Text, 64, MF_BYCOMMAND);
  EXPECT_STREQ(Text, L"&Neu\tStrg+N");
  Form->Neu.SetShortCut(ShortCut(vkF4, scAlt));
  GetMenuStringW(Form->Datei.SubMenu(), Form->Neu.Command(), Text, 64, MF_BYCOMMAND);
  EXPECT_STREQ(Text, L"&Neu\tAlt+F4");
}

TEST_F(Komponenten, AHiddenItemLeavesTheMenuAndComesBackInItsPlace) {
  Form->Gruen.SetVisible(false);
  EXPECT_EQ(GetMenuItemCount(Form->Wahl.SubMenu()), 3);
  EXPECT_EQ(GetMenuItemID(Form->Wahl.SubMenu(), 1), Form->Blau.Command());
  Form->Gruen.SetVisible(true);
  EXPECT_EQ(GetMenuItemID(Form->Wahl.SubMenu(), 1), Form->Gruen.Command());
}

TEST_F(Komponenten, AppendingBeyondTheCapacityRaisesAndLeavesTheTextAlone) {
  Form->Memo.Clear();
  Form->Memo.SetMaxLength(20);
  Form->Memo.AppendLine(L"0123456789", 0);
  EXPECT_EQ(Form->Memo.TextLength(), 11u);
  try {
    Form->Memo.AppendLine(L"0123456789", 11);
    FAIL() << "no error at the capacity";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), L"Fehler beim Einfügen einer Zeile in RichEdit");
  }
  EXPECT_EQ(Form->Memo.TextLength(), 11u);
  Form->Memo.AppendLine(L"01234567", 11);  // exactly up to the limit
  EXPECT_EQ(Form->Memo.TextLength(), 20u);
}

// An area holding at most one line, as the result area is made with its text "Memo1", is
// emptied in its own window, so a start makes the result area once; a log gets a new window.
TEST_F(Komponenten, ClearKeepsTheWindowOfOneLineAndGivesALogANewOne) {
  const struct {
    const char* Name;
    const wchar_t* Text;
    bool NeuesFenster;
  } Faelle[] = {{"empty", L"", false}, {"one line", L"Memo1", false}, {"a line and its break", L"Gewürfelt wurde:\r", true}};
  for (const auto& F : Faelle) {
    SCOPED_TRACE(F.Name);
    Form->Memo.Clear();
    Form->Memo.SetText(F.Text);
    const HWND Vorher = Form->Memo.Handle();
    Form->Memo.Clear();
    EXPECT_EQ(Form->Memo.Handle() != Vorher, F.NeuesFenster);
    EXPECT_EQ(Form->Memo.TextLength(), 0u);
  }
}

bool operator==(const RECT& A, const RECT& B) { return EqualRect(&A, &B); }

// What a result area shows and does, read from its window: all of it must be the same after
// Clear, which puts a new window in place of the old one.
struct Bereichszustand {
  std::wstring Klasse;
  LONG_PTR Stil = 0, ExStil = 0;
  LRESULT Optionen = 0, Grenze = 0, Ereignisse = 0;
  COLORREF Hintergrund = 0;
  HFONT Schrift = nullptr;
  std::wstring Schriftname;
  LONG Hoehe = 0;
  COLORREF Textfarbe = 0;
  DWORD Effekte = 0;
  BYTE Zeichensatz = 0;
  RECT Rahmen{};
  BOOL Sichtbar = FALSE, Bedienbar = FALSE, Fokus = FALSE;
  HWND Vorher = nullptr, Nachher = nullptr, Eltern = nullptr;
  LRESULT Zeilen = 0;  // screen lines of the text: a line longer than the area wraps
  bool operator==(const Bereichszustand&) const = default;
};

Bereichszustand Zustand(HWND AEdit) {
  Bereichszustand Z;
  wchar_t Klasse[64]{};
  GetClassNameW(AEdit, Klasse, 64);
  Z.Klasse = Klasse;
  Z.Stil = GetWindowLongPtrW(AEdit, GWL_STYLE);
  Z.ExStil = GetWindowLongPtrW(AEdit, GWL_EXSTYLE);
  Z.Optionen = SendMessageW(AEdit, EM_GETOPTIONS, 0, 0);
  Z.Grenze = SendMessageW(AEdit, EM_GETLIMITTEXT, 0, 0);
  Z.Ereignisse = SendMessageW(AEdit, EM_GETEVENTMASK, 0, 0);
  // The background colour can only be read by setting it: the old one comes back, and goes in again.
  Z.Hintergrund = static_cast<COLORREF>(SendMessageW(AEdit, EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3)));
  SendMessageW(AEdit, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(Z.Hintergrund));
  Z.Schrift = reinterpret_cast<HFONT>(SendMessageW(AEdit, WM_GETFONT, 0, 0));
  // The format of the text, all of it selected; then the caret goes back to the start.
  CHARRANGE Alles{0, -1}, Anfang{0, 0};
  SendMessageW(AEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&Alles));
  CHARFORMAT2W Format{};
  Format.cbSize = sizeof Format;
  SendMessageW(AEdit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&Format));
  SendMessageW(AEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&Anfang));
  Z.Schriftname = Format.szFaceName;
  Z.Hoehe = Format.yHeight;
  Z.Textfarbe = Format.crTextColor;
  Z.Effekte = Format.dwEffects;
  Z.Zeichensatz = Format.bCharSet;
  GetWindowRect(AEdit, &Z.Rahmen);
  Z.Sichtbar = IsWindowVisible(AEdit);
  Z.Bedienbar = IsWindowEnabled(AEdit);
  Z.Fokus = GetFocus() == AEdit;
  Z.Vorher = GetWindow(AEdit, GW_HWNDPREV);
  Z.Nachher = GetWindow(AEdit, GW_HWNDNEXT);
  Z.Eltern = GetParent(AEdit);
  Z.Zeilen = SendMessageW(AEdit, EM_GETLINECOUNT, 0, 0);
  return Z;
}

std::ostream& operator<<(std::ostream& AOut, const Bereichszustand& Z) {
  return AOut << "style " << std::hex << Z.Stil << " ex " << Z.ExStil << " options " << Z.Optionen << " limit "
              << std::dec << Z.Grenze << " events " << std::hex << Z.Ereignisse << " back " << Z.Hintergrund
              << " font " << Z.Schrift << " height " << std::dec << Z.Hoehe << " colour " << std::hex << Z.Textfarbe
              << " effects " << Z.Effekte << " charset " << int(Z.Zeichensatz) << std::dec << " at " << Z.Rahmen.left
              << "," << Z.Rahmen.top << " " << Z.Rahmen.right - Z.Rahmen.left << "x" << Z.Rahmen.bottom - Z.Rahmen.top
              << (Z.Sichtbar ? " visible" : " hidden") << (Z.Bedienbar ? " enabled" : " disabled")
              << (Z.Fokus ? " focused" : "") << " prev " << Z.Vorher << " next " << Z.Nachher << " lines " << Z.Zeilen;
}

// Clear on an area as it was made, set up as the main window's log, and disabled and hidden:
// the new window shows and does all the old one did, in the old one's place, and the old one
// is gone. A line wider than the area shows that it still wraps.
TEST_F(Komponenten, ClearPutsANewAreaInPlaceThatKeepsAllTheOldOneHad) {
  const struct {
    const char* Name;
    std::function<void(TTestForm&)> Einrichten;
  } Faelle[] = {
      {"as made", [](TTestForm&) {}},
      {"set up as the log",
       [](TTestForm& F) {
         F.Memo.SetReadOnly(true);
         F.Memo.SetMaxLength(1000);
         F.Memo.Font.SetName(L"Courier New");
         F.Memo.Font.SetHeight(-19, 96);
         F.Memo.Font.SetColor(RGBColor(200, 0, 0));
         F.Memo.SetColor(RGBColor(255, 255, 128));
         F.Memo.SetBounds(20, 30, 300, 200);
         F.Memo.SetFocus();
       }},
      {"disabled and hidden",
       [](TTestForm& F) {
         F.Memo.SetEnabled(false);
         F.Memo.SetVisible(false);
       }},
  };
  for (const auto& Fall : Faelle) {
    SCOPED_TRACE(Fall.Name);
    Form = std::make_unique<TTestForm>(Application);
    Form->Show();
    Fall.Einrichten(*Form);
    int Auswahlwechsel = 0;
    struct Zaehler {
      int* Anzahl;
      void Wechsel(TObject*) { ++*Anzahl; }
    } Zaehlt{&Auswahlwechsel};
    Form->Memo.OnSelectionChange = {&Zaehlt, &Zaehler::Wechsel};
    const std::wstring Zeile(200, L'x');
    Form->Memo.AppendLine(Zeile, 0);
    const HWND Alt = Form->Memo.Handle();
    const Bereichszustand Vorher = Zustand(Alt);

    Form->Memo.Clear();
    const HWND Neu = Form->Memo.Handle();
    EXPECT_NE(Neu, Alt);
    EXPECT_FALSE(IsWindow(Alt));
    EXPECT_EQ(Form->Memo.TextLength(), 0u);
    EXPECT_EQ(TWinControl::FindControl(Neu), &Form->Memo);
    EXPECT_TRUE(HatSubclass(Neu, LayerSubclassProc, 1));
    Form->Memo.AppendLine(Zeile, 0);
    EXPECT_EQ(Zustand(Neu), Vorher);
    EXPECT_EQ(Form->Memo.PlainText(), Zeile + L"\r");

    // The control's own notices reach the object through the new window, and a focused area's
    // keys its context menu.
    const int Wechsel = Auswahlwechsel;
    Form->Memo.SetCaret(3);
    EXPECT_GT(Auswahlwechsel, Wechsel);
    Form->Memo.OnSelectionChange = {};
    if (Vorher.Fokus) {
      KeyHeld Ctrl(VK_CONTROL);
      EXPECT_TRUE(Form->PreProcessKey(KeyDown(Neu, 'A')));
      EXPECT_EQ(Form->Geklickt, (std::vector<int>{31}));
    }
  }
  EXPECT_TRUE(Fehlermeldungen.empty());
}

class TDialog : public TForm {
public:
  explicit TDialog(TComponent* AOwner) : TForm(AOwner, TFormBorderStyle::bsDialog) {
    Ok.ModalResult = mrOk;
    Ok.SetDefault(true);
    Ok.Default = true;
    Abbrechen.ModalResult = mrCancel;
    Abbrechen.Cancel = true;
    OnShow = {this, &TDialog::Gezeigt};
  }
  TButton Ok{this};
  TButton Abbrechen{this};
  HWND Besitzer = nullptr;
  bool BesitzerGesperrt = false;
  WORD Taste = 0;

  // Runs inside ShowModal: the owner is disabled by now, and the key is waiting in the queue.
  void Gezeigt(TObject*) {
    BesitzerGesperrt = Besitzer && !IsWindowEnabled(Besitzer);
    PostMessageW(Handle(), WM_KEYDOWN, Taste, 1);
  }
};

TEST_F(Komponenten, ShowModalEndsWithTheButtonsResultAndEnablesTheOwnerAgain) {
  Form->Show();
  const struct {
    WORD Key;
    TModalResult Result;
  } Cases[] = {{VK_ESCAPE, mrCancel}, {VK_RETURN, mrOk}};
  for (const auto& c : Cases) {
    TDialog Dialog(Application);
    Dialog.Besitzer = Form->Handle();
    Dialog.Taste = c.Key;
    EXPECT_EQ(Dialog.ShowModal(), c.Result) << "key " << c.Key;
    EXPECT_TRUE(Dialog.BesitzerGesperrt) << "key " << c.Key;
    EXPECT_TRUE(IsWindowEnabled(Form->Handle())) << "key " << c.Key;
    EXPECT_FALSE(IsWindowVisible(Dialog.Handle())) << "key " << c.Key;
  }
}

// A main form as the program makes one: its OnCreate is bound when it is built, and it runs
// when the application has made it.
class TWirftBeimErstellen : public TTestForm {
public:
  explicit TWirftBeimErstellen(TComponent* AOwner) : TTestForm(AOwner) {
    OnCreate = {this, &TWirftBeimErstellen::Erstellen};
  }
  [[noreturn]] void Erstellen(TObject*) { throw std::runtime_error("Gr\xC3\xB6\xC3\x9F" "e"); }
};

// The frames that run a form's handlers outside any window procedure: OnCreate after the form is
// built (the main form's in CreateForm), OnShow when Run shows the main form, and a modal form's
// OnClose. What they throw reaches the error box; the form goes on as if the handler had
// returned: it is shown as its maker goes on to show it.
TEST_F(Komponenten, HandlersRunOutsideTheDispatchAreCaughtToo) {
  struct Frame {
    const char* What;
    std::function<void(Komponenten&)> Run;
    std::function<bool(Komponenten&)> After;  // the form's state after the handler threw
  };
  const Frame Frames[] = {
      {"OnCreate",
       [](Komponenten& T) {
         T.Form->OnCreate = {&T, &Komponenten::WirftStandard};
         T.Form->AfterConstruction();
         T.Form->Show();
       },
       [](Komponenten& T) { return IsWindowVisible(T.Form->Handle()) != FALSE; }},
      {"OnCreate of the main form",
       [](Komponenten& T) {
         ASSERT_EQ(Application->MainForm(), nullptr);
         TWirftBeimErstellen* Haupt = nullptr;
         Application->CreateForm(Haupt);
         T.HauptformGilt = Haupt && Application->MainForm() == Haupt;
         // As Run shows it.
         if (Haupt) Haupt->SetVisible(true);
         T.HauptformSichtbar = Haupt && IsWindowVisible(Haupt->Handle());
         Application->DestroyForms();
       },
       [](Komponenten& T) { return T.HauptformGilt && T.HauptformSichtbar; }},
      {"OnShow",
       [](Komponenten& T) {
         T.Form->OnShow = {&T, &Komponenten::WirftStandard};
         T.Form->Show();
       },
       [](Komponenten& T) { return IsWindowVisible(T.Form->Handle()) != FALSE; }},
      {"OnClose of a modal form",
       [](Komponenten& T) {
         T.Form->Show();
         TDialog Dialog(Application);
         Dialog.Taste = VK_RETURN;
         Dialog.OnClose = {&T, &Komponenten::WirftBeimSchliessen};
         T.ModalErgebnis = Dialog.ShowModal();
         T.DialogSichtbar = IsWindowVisible(Dialog.Handle()) != FALSE;
       },
       [](Komponenten& T) { return T.ModalErgebnis == mrOk && !T.DialogSichtbar; }},
  };
  for (const Frame& F : Frames) {
    SCOPED_TRACE(F.What);
    Form = std::make_unique<TTestForm>(Application);
    Fehlermeldungen.clear();
    F.Run(*this);
    EXPECT_EQ(Fehlermeldungen, std::vector<std::wstring>{L"Größe"});
    EXPECT_TRUE(F.After(*this));
  }
}

// Each change notice makes the control create its font again and redraw; an assignment that
// changes nothing must not send one, and one that changes something sends exactly one.
struct Zaehler {
  int Meldungen = 0;
  void Geaendert(TObject*) { ++Meldungen; }
};

void Beschreiben(TFont& AFont, const wchar_t* AName, int APunkte, TFontStyles AStil, TColor AFarbe, std::uint8_t ASatz) {
  AFont.SetName(AName);
  AFont.SetSize(APunkte);
  AFont.SetStyle(AStil);
  AFont.SetColor(AFarbe);
  AFont.SetCharset(ASatz);
}

TEST(Schrift, AnAssignmentThatChangesNothingSendsNoNoticeAndOneThatDoesSendsOne) {
  struct Fall {
    const char* Was;
    bool NurGesicht;  // AssignFace instead of Assign
    const wchar_t* Name;
    int Punkte;
    TFontStyles Stil;
    TColor Farbe;
    std::uint8_t Satz;
    int Meldungen;
  };
  const Fall Faelle[] = {
      {"all the same", false, L"Arial", 14, {}, clWindowText, 0, 0},
      {"another colour", false, L"Arial", 14, {}, RGBColor(255, 0, 0), 0, 1},
      {"another face, size and style", false, L"Courier New", 20, {TFontStyle::fsBold}, clWindowText, 0, 1},
      {"face: the same", true, L"Arial", 14, {}, clWindowText, 0, 0},
      {"face: only colour and character set differ", true, L"Arial", 14, {}, RGBColor(255, 0, 0), 2, 0},
      {"face: another size", true, L"Arial", 20, {}, clWindowText, 0, 1},
      {"face: another face, size and style", true, L"Courier New", 9, {TFontStyle::fsItalic}, RGBColor(255, 0, 0), 2, 1},
  };
  for (const Fall& F : Faelle) {
    SCOPED_TRACE(F.Was);
    TFont Ziel, Quelle;
    Beschreiben(Ziel, L"Arial", 14, {}, clWindowText, 0);
    Beschreiben(Quelle, F.Name, F.Punkte, F.Stil, F.Farbe, F.Satz);
    Zaehler Z;
    Ziel.OnChange = {&Z, &Zaehler::Geaendert};
    if (F.NurGesicht) {
      Ziel.AssignFace(Quelle);
    } else {
      Ziel.Assign(Quelle);
    }
    EXPECT_EQ(Z.Meldungen, F.Meldungen);
    EXPECT_EQ(Ziel.Name(), F.Name);
    EXPECT_EQ(Ziel.Size(), F.Punkte);
    EXPECT_TRUE(Ziel.Style() == F.Stil);
    EXPECT_EQ(Ziel.Color(), F.NurGesicht ? clWindowText : F.Farbe) << "a face assignment keeps the colour";
    EXPECT_EQ(Ziel.Charset(), F.NurGesicht ? 0 : F.Satz) << "a face assignment keeps the character set";
  }
}

// A font made at any DPI users have is made from its points there and reads back as the same
// points: the result area's copy, the buttons' face and the font dialog's LOGFONT alike.
TEST(Schrift, EverySizeIsMadeFromItsPointsAtTheDrawingDpiAndReadsBackUnchanged) {
  for (const int Dpi : {96, 120, 144, 168, 192}) {
    for (int Punkte = 6; Punkte <= 72; ++Punkte) {
      SCOPED_TRACE(testing::Message() << Punkte << " pt at " << Dpi << " dpi");
      TFont Schrift;
      Schrift.SetName(L"Arial");
      Schrift.SetSize(Punkte);
      const LOGFONTW Gemacht = Schrift.LogFont(Dpi);
      EXPECT_EQ(Gemacht.lfHeight, -MulDiv(Punkte, Dpi, 72));
      TFont Kopie, Gesicht, Gelesen;
      Kopie.Assign(Schrift);
      Gesicht.AssignFace(Schrift);
      EXPECT_EQ(Kopie.LogFont(Dpi).lfHeight, Gemacht.lfHeight);
      EXPECT_EQ(Gesicht.LogFont(Dpi).lfHeight, Gemacht.lfHeight) << "the buttons' font";
      Gelesen.SetLogFont(Gemacht, Dpi);
      EXPECT_EQ(Gelesen.Size(), Punkte);
    }
  }
}

// A size that comes as a pixel height at a DPI (the system's message font, a form's design) is
// drawn at exactly that height there and scaled from it as MulDiv does elsewhere; copies keep
// it, and a size in points replaces it. Rounded through whole points, -14 at 96 dpi (10.5 pt)
// came back as -15.
TEST(Schrift, APixelHeightKeepsItsHeightAtItsDpiAndIsScaledFromItElsewhere) {
  const struct {
    int Hoehe, Dpi;
  } Faelle[] = {{-12, 96}, {-14, 96}, {-15, 96}, {-11, 96}, {-16, 120}, {-19, 96}, {-21, 144}, {13, 96}};
  for (const auto& F : Faelle) {
    for (const bool AusLogFont : {false, true}) {
      SCOPED_TRACE(testing::Message() << F.Hoehe << " px at " << F.Dpi << " dpi" << (AusLogFont ? ", from a LOGFONT" : ""));
      TFont Schrift;
      if (AusLogFont) {
        LOGFONTW Beschreibung{};
        Beschreibung.lfHeight = F.Hoehe;
        wcscpy(Beschreibung.lfFaceName, L"Tahoma");
        Schrift.SetLogFont(Beschreibung, F.Dpi);
      } else {
        Schrift.SetHeight(F.Hoehe, F.Dpi);
      }
      TFont Kopie, Gesicht;
      Kopie.Assign(Schrift);
      Gesicht.AssignFace(Schrift);
      for (const int Dpi : {96, 120, 144, 168, 192}) {
        const int Soll = Dpi == F.Dpi ? F.Hoehe : MulDiv(F.Hoehe, Dpi, F.Dpi);
        EXPECT_EQ(Schrift.Height(Dpi), Soll) << Dpi << " dpi";
        EXPECT_EQ(Schrift.LogFont(Dpi).lfHeight, Soll) << Dpi << " dpi";
        EXPECT_EQ(Kopie.Height(Dpi), Soll) << Dpi << " dpi, a copy";
        EXPECT_EQ(Gesicht.Height(Dpi), Soll) << Dpi << " dpi, the face taken";
      }
      EXPECT_EQ(Schrift.Size(), -MulDiv(F.Hoehe, 72, F.Dpi)) << "its points, rounded";
      Schrift.SetSize(11);
      EXPECT_EQ(Schrift.Height(F.Dpi), -MulDiv(11, F.Dpi, 72)) << "points replace the pixel height";
    }
  }
  // The same height at the same DPI is the same font: no change notice.
  TFont Ziel, Quelle;
  Ziel.SetHeight(-14, 96);
  Quelle.SetHeight(-14, 96);
  Zaehler Z;
  Ziel.OnChange = {&Z, &Zaehler::Geaendert};
  Ziel.Assign(Quelle);
  EXPECT_EQ(Z.Meldungen, 0);
  // 11 points is -15 at 96 dpi, another font than -14 there, though both say 11 points.
  Quelle.SetSize(11);
  Ziel.Assign(Quelle);
  EXPECT_EQ(Z.Meldungen, 1);
  EXPECT_EQ(Ziel.Height(96), -15);
}

// The font dialog's choice is held in points, as the dialog's own point size says, though the
// dialog hands back a pixel height as well: a size chosen at 96 dpi is then made from its points
// at 120 dpi too. Taken as the pixel height alone, 14 points (-19 at 96 dpi) became -24 at 120
// dpi instead of -23. The dialog is the platform's, confirmed by a thread of the test's as a user
// would, once with the size it opened on and once with a size typed into its size box.
TEST_F(Komponenten, TheFontDialogsChoiceIsItsPointSizeAtEveryDpi) {
  const struct {
    const wchar_t* Getippt;  // into the size box, or nullptr
    int Punkte;
  } Faelle[] = {{nullptr, 14}, {L"14", 14}, {L"10", 10}, {L"22", 22}};
  ASSERT_EQ(ScreenDpi(), 96) << "the test display";
  Form->Show();
  for (const auto& F : Faelle) {
    SCOPED_TRACE(testing::Message() << (F.Getippt ? "typed " : "opened on ") << F.Punkte);
    TFontDialog Dialog(Form.get());
    Dialog.Font.SetName(L"Arial");
    Dialog.Font.SetSize(F.Getippt ? 12 : F.Punkte);
    const DWORD Faden = GetCurrentThreadId();
    bool Bestaetigt = false;
    std::thread Benutzer([&] {
      HWND Fenster = nullptr;
      for (int i = 0; i < 600 && !Fenster; ++i) {
        EnumThreadWindows(
            Faden,
            [](HWND W, LPARAM AGefunden) {
              wchar_t Klasse[16]{};
              GetClassNameW(W, Klasse, 16);
              if (std::wstring(Klasse) != L"#32770" || !IsWindowVisible(W)) return TRUE;
              *reinterpret_cast<HWND*>(AGefunden) = W;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&Fenster));
        if (!Fenster) Sleep(50);
      }
      if (!Fenster) return;
      if (F.Getippt) {
        // As typing does: the box's text, then its notice to the dialog.
        const HWND Groesse = GetDlgItem(Fenster, 0x472);
        SetWindowTextW(Groesse, F.Getippt);
        SendMessageW(Fenster, WM_COMMAND, MAKEWPARAM(0x472, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(Groesse));
      }
      Bestaetigt = PostMessageW(Fenster, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                reinterpret_cast<LPARAM>(GetDlgItem(Fenster, IDOK))) != FALSE;
    });
    const bool Ok = Dialog.Execute(Form->Handle());
    Benutzer.join();
    ASSERT_TRUE(Bestaetigt) << "the dialog did not come up";
    ASSERT_TRUE(Ok);
    EXPECT_EQ(Dialog.Font.Size(), F.Punkte);
    for (const int Dpi : {96, 120, 144, 192}) {
      EXPECT_EQ(Dialog.Font.Height(Dpi), -MulDiv(F.Punkte, Dpi, 72)) << Dpi << " dpi";
    }
  }
  EXPECT_TRUE(Fehlermeldungen.empty());
}

// The host's rounding rule is the platform's.
TEST(Schrift, TheHostRuleRoundsAsMulDiv) {
  for (const int Durch : {72, 96, 120, 144, 168, 192, -2, 2, 0}) {
    for (int Wert = -300; Wert <= 300; ++Wert) {
      for (const int Mal : {72, 96, 120, 144, 168, 192, -1, 1}) {
        ASSERT_EQ(schriftgrad::MalDurch(Wert, Mal, Durch), MulDiv(Wert, Mal, Durch))
            << Wert << " * " << Mal << " / " << Durch;
      }
    }
  }
  // The rows the host rule is held to: the platform gives the same.
  for (const auto& F : maldurch::Faelle) {
    EXPECT_EQ(MulDiv(F.Wert, F.Mal, F.Durch), F.Ergebnis) << F.Wert << " * " << F.Mal << " / " << F.Durch;
    EXPECT_EQ(schriftgrad::MalDurch(F.Wert, F.Mal, F.Durch), F.Ergebnis) << "built for Windows";
  }
}

}  // namespace
