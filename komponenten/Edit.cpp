/*
 * Creates a native single-line EDIT window, setting its size before CreateHandle reads it.
 */
#include "komponenten/Edit.h"

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  TabStop = true;
  FWidth = 121;
  FHeight = 21;
  FColor = clWindow;
  CreateHandle({L"EDIT", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE});
  ColorChanged();
}
