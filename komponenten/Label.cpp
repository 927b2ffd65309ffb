/*
 * Creates a label's static control and changes its alignment later by rewriting the window style.
 */
#include "komponenten/Label.h"

TLabel::TLabel(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 65;
  FHeight = 13;
  CreateHandle({L"STATIC", WS_CHILD | SS_LEFT | SS_NOPREFIX});
}

void TLabel::SetRightAligned(bool AValue) {
  auto Style = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE));
  // SS_LEFT and SS_RIGHT are values of one field, not separate flags, so the field is cleared
  // first.
  Style = (Style & ~static_cast<DWORD>(SS_TYPEMASK)) | (AValue ? SS_RIGHT : SS_LEFT);
  SetWindowLongW(Handle(), GWL_STYLE, static_cast<LONG>(Style));
  InvalidateRect(Handle(), nullptr, TRUE);
}
