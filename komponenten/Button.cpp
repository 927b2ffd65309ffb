/*
 * Wraps the Windows push button and leads mouse clicks, dialog keys and accelerators into Click,
 * which runs OnClick and then hands ModalResult to the form.
 */
#include "komponenten/Button.h"

#include "komponenten/Form.h"

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  TabStop = true;
  FWidth = 75;
  FHeight = 25;
  CreateHandle({L"BUTTON", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON});
}

void TButton::SetDefault(bool AValue) {
  Default = AValue;
  SendMessageW(Handle(), BM_SETSTYLE, AValue ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
  // The handler runs first, so it can still set ModalResult to mrNone and leave the form's result
  // alone.
  OnClick(this);
  if (ModalResult != mrNone) {
    if (TForm* Form = ParentForm()) Form->ModalResult = ModalResult;
  }
}

// The first single "&" decides, ignoring case: "O&K" answers to k and K, "A&&B" to nothing.
bool TButton::IsAccel(wchar_t AChar) const {
  const std::wstring Caption = Text();
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != L'&') continue;
    if (Caption[i + 1] == L'&') {  // "&&" is a plain ampersand
      ++i;
      continue;
    }
    wchar_t Pair[2] = {Caption[i + 1], AChar};
    CharUpperBuffW(Pair, 2);
    return Pair[0] == Pair[1];
  }
  return false;
}

bool TButton::DialogKey(WPARAM AKey, bool AFocused) {
  // Any key but Return counts as the cancel key here.
  const bool Mine = AKey == VK_RETURN ? AFocused || (Default && CanFocus()) : !AFocused && Cancel && CanFocus();
  if (Mine) Click();
  return Mine;
}

bool TButton::DialogChar(wchar_t AChar) {
  const bool Mine = IsAccel(AChar) && CanFocus();
  if (Mine) Click();
  return Mine;
}

void TButton::AssignFontFace(const TFont& AFont) { Font.AssignFace(AFont); }

void TButton::ReflectCommand(WORD ACode) {
  if (ACode == BN_CLICKED) Click();
}
