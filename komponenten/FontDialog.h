#pragma once
// TFontDialog: the platform's font dialog working on the dialog's own Font.
#include "komponenten/Component.h"
#include "komponenten/Font.h"

#include <windows.h>

class TFontDialog : public TComponent {
public:
  explicit TFontDialog(TComponent* AOwner) : TComponent(AOwner) {}

  TFont Font;
  // Shows the dialog owned by the window; true when the user confirmed, and then Font holds the
  // choice.
  bool Execute(HWND AOwner);
};
