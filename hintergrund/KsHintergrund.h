#pragma once
// THintergrundForm: the modal dialog that picks the background colour of the result text from
// the 19 named colours, shown in the current font on the current background. Cancelling, by
// button, Esc or the close box, brings back the entry selected when the dialog opened.
#include "hintergrund/Farbtabelle.h"
#include "komponenten/Button.h"
#include "komponenten/Form.h"
#include "komponenten/ListBox.h"

#include <string>

class THintergrundForm : public TForm {
public:
  // ABtnWidth and ARand are pixels at 96 dpi; the margin grows with the monitor's DPI.
  THintergrundForm(TComponent* AOwner, int ABtnWidth, int ARand);

  TListBox ListBox1;
  TButton Button1;
  TButton Button2;

  int HintergrundNr() const { return ListBox1.ItemIndex(); }
  // An entry outside the table selects entry 0.
  void SetHintergrundNr(int ANr);
  // The colour of the selected entry; entry 0's while nothing is selected.
  TColor HintergrundFarbe() const;

  int BtnWidth() const { return FBtnWidth; }
  void SetBtnWidth(int AValue);
  int Rand() const { return FRand; }
  void SetRand(int AValue);

  void CaptionZuweisen(const std::wstring& ACaption, const std::wstring& ABtn1Caption,
                       const std::wstring& ABtn2Caption);
  void SchalterEinrichten();
  void FensterEinrichten();
  void SchriftartZuweisen(const TFont& AFont, TColor AColor);

  int MerkItemIndex = -1;

private:
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

  int FBtnWidth;
  int FRand;
};
