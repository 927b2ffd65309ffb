// ControlHeightForFont and TextWidthForFont on the real screen DC, against GDI's own extents.
#include "komponenten/Messen.h"

#include "testhilfen/GdiAusdehnung.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "komponenten/Application.h"
#include "testhilfen/Anwendung.h"
#include "komponenten/Button.h"
#include "komponenten/Edit.h"
#include "komponenten/Form.h"
#include "komponenten/ListBox.h"
#include "komponenten/MediaPlayer.h"
#include "komponenten/RichEdit.h"
#include "komponenten/StatusBar.h"

namespace {

// Adds nothing to TEdit but is a type of its own, so a margin chosen by comparing exact types
// would give it 0 instead of 8.
class TEdit2 : public TEdit {
public:
  using TEdit::TEdit;
};


class Messen : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Application->Initialize(); }
  Messen() {
    Schrift.SetName(L"Arial");
    Schrift.SetSize(14);
  }
  // Controls made in a test are locals, so they are destroyed before the form that owns them.
  TForm Form{nullptr};
  TFont Schrift;
};

TEST_F(Messen, TheMarginFollowsTheControlKind) {
  TEdit Edit(&Form);
  TEdit2 Abgeleitet(&Form);
  TButton Button(&Form);
  TStatusBar StatusBar(&Form);
  TListBox ListBox(&Form);
  TRichEdit RichEdit(&Form);
  TMediaPlayer MediaPlayer(&Form);
  struct Fall {
    const char* Name;
    // The base class of components, so that the form itself and a null pointer fit in the same
    // table.
    const TComponent* Control;
    int Rand;
  };
  const Fall Cases[] = {
      {"TEdit", &Edit, 8},           {"derived from TEdit", &Abgeleitet, 8},
      {"TButton", &Button, 12},      {"TStatusBar", &StatusBar, 6},
      {"TListBox", &ListBox, 0},     {"TRichEdit", &RichEdit, 0},
      {"TMediaPlayer", &MediaPlayer, 0}, {"the form", &Form, 0},
      {"no control", nullptr, 0},
  };
  const int Zeile = Ausdehnung(Schrift, L"M", 96).cy;
  // A failed measurement leaves the extent at zero; stopping here keeps the cases from being
  // compared with a meaningless height.
  ASSERT_GT(Zeile, 10);
  for (const Fall& C : Cases) {
    EXPECT_EQ(ControlHeightForFont(Schrift, C.Control, 96), Zeile + C.Rand) << C.Name;
  }
}

TEST_F(Messen, HeightAndMarginGrowWithTheDpi) {
  TButton Button(&Form);
  const int Cases[] = {96, 120, 144, 192};
  for (int Dpi : Cases) {
    // Text height and margin are scaled separately: the button's 12 become 15 at 120 dpi, 18 at
    // 144 and 24 at 192.
    EXPECT_EQ(ControlHeightForFont(Schrift, &Button, Dpi), Ausdehnung(Schrift, L"M", Dpi).cy + MulDiv(12, Dpi, 96))
        << Dpi << " dpi";
  }
  // Twice the DPI gives only about twice the height, since font heights are rounded to whole
  // pixels; 4 pixels of slack allow for that.
  EXPECT_GT(ControlHeightForFont(Schrift, &Button, 192), 2 * ControlHeightForFont(Schrift, &Button, 96) - 4);
}

TEST_F(Messen, WidthIsTheTextAndOneBlank) {
  struct Fall {
    const wchar_t* Text;
    // What GDI measures for comparison: the text as it is displayed, plus the blank.
    const wchar_t* Gemessen;
  };
  const Fall Cases[] = {
      {L"", L" "},
      {L"Abbrechen", L"Abbrechen "},
      {L"AbbrechenMM", L"AbbrechenMM "},
      // The accelerator mark takes no room; a doubled one stands for one "&".
      {L"O&K", L"OK "},
      {L"A&&B", L"A&B "},
  };
  for (const Fall& C : Cases) {
    EXPECT_EQ(TextWidthForFont(Schrift, C.Text, 96), Ausdehnung(Schrift, C.Gemessen, 96).cx)
        << static_cast<int>(wcslen(C.Text)) << " characters";
  }
  // Even an empty text has the width of the blank, so a control sized by it does not shrink to
  // nothing.
  EXPECT_GT(TextWidthForFont(Schrift, L"", 96), 0);
}

}  // namespace
