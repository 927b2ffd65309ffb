/*
 * Keeps no copy of the entries: the list window made in the constructor holds texts and selection,
 * and the methods query or change them by message.
 */
#include "komponenten/ListBox.h"

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner) {
  TabStop = true;
  FWidth = 120;
  FHeight = 97;
  FColor = clWindow;
  // The list takes exactly the height the layout gives it, not a multiple of its line height.
  CreateHandle({L"LISTBOX", WS_CHILD | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE});
  ColorChanged();
}

void TListBox::Clear() { SendMessageW(Handle(), LB_RESETCONTENT, 0, 0); }

void TListBox::Add(const std::wstring& AText) {
  // LB_ERR (-1) and LB_ERRSPACE (-2) are both negative, so one test catches either.
  if (SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AText.c_str())) < 0) {
    throw Exception(L"Listeneintrag konnte nicht hinzugefügt werden");
  }
}

int TListBox::Count() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0)); }

int TListBox::ItemIndex() const {
  const LRESULT Index = SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
  return Index == LB_ERR ? -1 : static_cast<int>(Index);
}

void TListBox::SetItemIndex(int AIndex) {
  // The result is ignored because LB_SETCURSEL answers LB_ERR for -1 even when clearing worked.
  SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(AIndex), 0);
}
