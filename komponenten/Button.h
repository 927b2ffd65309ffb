#pragma once
// TButton: a push button with an access key ("&1 Würfel" is pressed by Alt+1), an OnClick, and
// for dialogs a ModalResult plus the Default (Enter) and Cancel (Esc) roles.
#include "komponenten/Control.h"
#include "komponenten/Form.h"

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

  TNotifyEvent OnClick;

protected:
  void ReflectCommand(WORD ACode) override;
};
