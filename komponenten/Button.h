#pragma once
// TButton: a push button with an access key ("&1 Würfel" is pressed by Alt+1), an OnClick, and
// for dialogs a ModalResult plus the Default (Enter) and Cancel (Esc) roles.
#include "komponenten/Control.h"
#include "komponenten/ModalResult.h"

class TButton : public TWinControl {
public:
  explicit TButton(TComponent* AOwner);

  std::wstring Caption() const { return Text(); }
  void SetCaption(const std::wstring& ACaption) { SetText(ACaption); }
  void SetDefault(bool AValue);
  bool Default = false;
  bool Cancel = false;
  TModalResult ModalResult = mrNone;

  // Runs OnClick, then hands a ModalResult to the form.
  void Click();
  // Whether the character is this button's access key, case-insensitively.
  bool IsAccel(wchar_t AChar) const;
  // Enter clicks the focused button, else the Default one; Esc clicks the Cancel one.
  bool DialogKey(WPARAM AKey, bool AFocused) override;
  bool DialogChar(wchar_t AChar) override;
  bool TakesCharacters() const override { return false; }
  // Takes face, size and style of AFont but keeps the button's own text colour and character
  // set: the caption stays legible on the button face whatever colour the text areas get.
  void AssignFontFace(const TFont& AFont);

  TNotifyEvent OnClick;

protected:
  void ReflectCommand(WORD ACode) override;
};
