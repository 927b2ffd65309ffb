// The component layer under Wine: component order, one handler for several components told
// apart by Tag, exceptions stopped at the dispatch, menu shortcuts (a disabled item's key is
// used up too), radio groups, modal forms, the result area's capacity and when a font tells its
// control to make it again.
#include "komponenten/Application.h"
#include "utils/Anwendung.h"
#include "komponenten/Button.h"
#include "komponenten/Font.h"
#include "komponenten/Form.h"
#include "komponenten/Menu.h"
#include "komponenten/RichEdit.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The layer's subclass procedure of native controls, looked for in a window's subclass chain.
LRESULT CALLBACK LayerSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;

namespace {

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

}  // namespace
