/*
 * Runs the colour choice around one piece of state, the list box's selection, whose index is also
 * the index into the colour table. FormCreate fills in captions and names; FormShow lays the
 * dialog out at each opening and notes the selection, which FormClose puts back after a cancel.
 * Layout goes from measuring through DialogBerechnen to the client size and then the centring, as
 * each step needs the sizes set before it.
 */
#include "hintergrund/KsHintergrund.h"

#include "hintergrund/HintergrundLayout.h"
#include "komponenten/Edit.h"
#include "komponenten/Label.h"
#include "komponenten/Messen.h"
#include "utils/KsUtilsText.h"

#include <vector>

using namespace hintergrund;

THintergrundForm::THintergrundForm(TComponent* AOwner, int ABtnWidth, int ARand)
    : TForm(AOwner, TFormBorderStyle::bsDialog),
      ListBox1(this),
      Button1(this),
      Button2(this),
      FBtnWidth(ABtnWidth),
      FRand(ARand) {
  Name = L"HintergrundForm";
  Position = TPosition::poMainFormCenter;
  Font.SetName(L"Tahoma");
  Font.SetHeight(-11, 96);

  ListBox1.Name = L"ListBox1";
  Button1.Name = L"Button1";
  Button1.SetDefault(true);
  Button1.ModalResult = mrOk;
  Button2.Name = L"Button2";
  Button2.Cancel = true;
  Button2.ModalResult = mrCancel;
  SetActiveControl(&ListBox1);

  OnCreate = {this, &THintergrundForm::FormCreate};
  OnShow = {this, &THintergrundForm::FormShow};
  OnClose = {this, &THintergrundForm::FormClose};
  DoCreate();
}

void THintergrundForm::SetHintergrundNr(int ANr) { ListBox1.SetItemIndex(HintergrundNrBegrenzt(ANr)); }

TColor THintergrundForm::HintergrundFarbe() const {
  return HintergrundFarben[HintergrundNrBegrenzt(ListBox1.ItemIndex())];
}

void THintergrundForm::SetBtnWidth(int AValue) {
  FBtnWidth = AValue;
  SchalterEinrichten();
}

void THintergrundForm::SetRand(int AValue) {
  FRand = AValue;
  SchalterEinrichten();
}

void THintergrundForm::CaptionZuweisen(const std::wstring& ACaption, const std::wstring& ABtn1Caption,
                                       const std::wstring& ABtn2Caption) {
  SetCaption(ACaption);
  Button1.SetCaption(ABtn1Caption);
  Button2.SetCaption(ABtn2Caption);
  // Clearing first keeps a second call from doubling the entries. They go in table order because
  // the selected position picks the colour.
  ListBox1.Clear();
  for (const wchar_t* Eintrag : HintergrundNamen) ListBox1.Add(Eintrag);
}

void THintergrundForm::SchalterEinrichten() {
  const int Dpi = this->Dpi();
  std::vector<TButton*> Buttons;
  std::vector<std::wstring> Beschriftungen;
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* Button = dynamic_cast<TButton*>(Components(i))) {
      Button->SetHeight(ControlHeightForFont(Button->Font, Button, Dpi));
      Buttons.push_back(Button);
      Beschriftungen.push_back(utils::RemoveAccelerators(Button->Caption()));
    }
  }
  // The longest caption is known only after the loop, so the widths take a second pass. With "OK"
  // and "Abbrechen" both buttons measure "AbbrechenMM", each in its own font.
  const std::wstring Breiteste = BreitesteBeschriftung(Beschriftungen);
  for (TButton* Button : Buttons) Button->SetWidth(TextWidthForFont(Button->Font, Breiteste + L"MM", Dpi));

  // Start from the whole screen so the client size set below is never cut by the old frame.
  SetBounds(Left(), Top(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));

  // FRand is kept at 96 dpi and scaled here; the other sizes were already measured at Dpi, so
  // scaling them too would count the DPI twice.
  const DialogLage L = DialogBerechnen({Skaliert(FRand, Dpi), Button1.Width(), Button1.Height(),
                                        ControlHeightForFont(ListBox1.Font, &ListBox1, Dpi)});
  Button1.SetBounds(L.Button1.Left, L.Button1.Top, L.Button1.Width, L.Button1.Height);
  Button2.SetBounds(L.Button2.Left, L.Button2.Top, Button2.Width(), Button2.Height());
  ListBox1.SetBounds(L.ListBox.Left, L.ListBox.Top, L.ListBox.Width, L.ListBox.Height);
  SetClientSize(L.ClientWidth, L.ClientHeight);
  FensterEinrichten();
}

// Centres by the outer size, frame included, so it has to run after SetClientSize.
void THintergrundForm::FensterEinrichten() {
  const hintergrund::Position P = DialogPosition({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
                                    {Width(), Height()});
  SetBounds(P.Left, P.Top, Width(), Height());
}

// Does no layout itself: FormShow measures the new fonts at the next opening. Buttons take no
// background colour and only the face of the font.
void THintergrundForm::SchriftartZuweisen(const TFont& AFont, TColor AColor) {
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* Component = Components(i);
    if (IsA<TLabel>(Component) || IsA<TEdit>(Component) || IsA<TListBox>(Component)) {
      auto* Control = static_cast<TControl*>(Component);
      Control->SetColor(AColor);
      Control->Font.Assign(AFont);
    } else if (auto* Button = dynamic_cast<TButton*>(Component)) {
      Button->AssignFontFace(AFont);
    }
  }
}

void THintergrundForm::FormCreate(TObject*) {
  CaptionZuweisen(L"Schrifthintergrund wählen", L"O&K", L"&Abbrechen");
}

void THintergrundForm::FormShow(TObject*) {
  SchalterEinrichten();
  MerkItemIndex = ListBox1.ItemIndex();
  ListBox1.SetFocus();
}

void THintergrundForm::FormClose(TObject*, TCloseAction&) {
  // Opened on entry 1, moved to 7 and cancelled, the list is back on 1; after OK it stays on 7 for
  // the caller to read.
  if (ModalResult == mrCancel) ListBox1.SetItemIndex(MerkItemIndex);
}
