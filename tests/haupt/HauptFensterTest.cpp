// The main window in this process: what its form definition and creation leave behind, and the
// window side of a roll, looked at through the components and the native menus.
#include "haupt/Haupt.h"
#include "komponenten/Application.h"
#include "utils/Anwendung.h"

#include <gtest/gtest.h>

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

TEST_F(HauptfensterIntern, TheMenusShowTheirShortcutTexts) {
  const struct {
    TMenuItem* Item;
    const wchar_t* Text;
  } Cases[] = {
      {&Form1->MenuDateiNeu, L"&Neu\tStrg+N"},
      {&Form1->MenuDateiBeenden, L"&Beenden\tAlt+F4"},
      {&Form1->MenuWuerfel1Wuerfel, L"&1 Würfel ein\t1"},
      {&Form1->MenuWuerfel5Wuerfel, L"&5 Würfel ein\t5"},
      {&Form1->MenuWuerfelNochmals, L"&Nochmals würfeln\tEingabe"},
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

}  // namespace
