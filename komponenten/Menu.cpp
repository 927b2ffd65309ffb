/*
 * Keeps a tree of menu items and mirrors it into native Win32 menus. A change to the child list or
 * to visibility refills the parent's native menu through Rebuild, while caption, shortcut, enabled
 * and checked state alter the one entry in place through UpdateNative. User input comes back as a
 * command number, a submenu handle or a shortcut, is looked up depth first from the root item and
 * ends in Click. Parent and child point at each other without owning; Add ties the link and the
 * destructor unties it on both sides.
 */
#include "komponenten/Menu.h"

#include <algorithm>

namespace {

// Command numbers of menu items: unique in the process, below the 0xF000 of system commands.
UINT NextCommand() {
  // Starts above 0, because 0 is what Popup gets when nothing was chosen.
  static UINT Next = 100;
  return Next++;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand()) {}

TMenuItem::~TMenuItem() {
  // Emptied first, so destroying this submenu cannot take the items' own submenus with it.
  if (HMENU Menu = FSubMenu.get()) {
    // Goes from the last position down, so that a removal does not shift the entries still to
    // come.
    for (int i = GetMenuItemCount(Menu); i > 0; --i) RemoveMenu(Menu, static_cast<UINT>(i - 1), MF_BYPOSITION);
  }
  for (TMenuItem* Child : FItems) Child->FParent = nullptr;
  FItems.clear();
  // FSubMenu is destroyed only after this body, so the parent's refill has let go of its handle by
  // then.
  if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* AItem) {
  assert(AItem && !AItem->FParent);
  AItem->FParent = this;
  FItems.push_back(AItem);
  if (!FSubMenu) FSubMenu.reset(CreatePopupMenu());
  // Comes after FSubMenu exists and before the parent's refill, which hands that handle over as
  // this item's submenu.
  Rebuild();
  if (FParent) FParent->Rebuild();  // the item now opens a submenu
}

void TMenuItem::Remove(TMenuItem* AItem) {
  std::erase(FItems, AItem);
  Rebuild();
}

std::wstring TMenuItem::DisplayText() const {
  const std::wstring Key = ShortCutToText(FShortCut);
  return Key.empty() ? FCaption : FCaption + L'\t' + Key;
}

UINT TMenuItem::MenuType() const {
  if (FCaption == L"-") return MFT_SEPARATOR;
  return RadioItem ? MFT_RADIOCHECK : MFT_STRING;
}

void TMenuItem::Rebuild() {
  HMENU Menu = FSubMenu.get();
  if (!Menu) return;
  // RemoveMenu, unlike DeleteMenu, leaves the submenus alive: each item owns its own.
  for (int i = GetMenuItemCount(Menu); i > 0; --i) RemoveMenu(Menu, static_cast<UINT>(i - 1), MF_BYPOSITION);
  UINT Position = 0;
  for (TMenuItem* Child : FItems) {
    // Position counts the visible items only: with the second of three hidden, the third lands at
    // position 1, not 2.
    if (!Child->FVisible) continue;
    const std::wstring Text = Child->DisplayText();
    MENUITEMINFOW Info{};
    Info.cbSize = sizeof Info;
    Info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
    Info.fType = Child->MenuType();
    Info.fState = (Child->FChecked ? MFS_CHECKED : 0u) | (Child->FEnabled ? 0u : MFS_DISABLED);
    Info.wID = Child->FCommand;
    Info.hSubMenu = Child->FSubMenu.get();
    Info.dwTypeData = const_cast<wchar_t*>(Text.c_str());
    InsertMenuItemW(Menu, Position++, TRUE, &Info);
  }
  if (FBarWindow) DrawMenuBar(FBarWindow);
}

void TMenuItem::UpdateNative() {
  // Nothing native to change in these cases; the setter has stored the value, and the next Rebuild
  // shows it.
  if (!FParent || !FParent->FSubMenu || !FVisible) return;
  const std::wstring Text = DisplayText();
  MENUITEMINFOW Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
  Info.fType = MenuType();
  Info.fState = (FChecked ? MFS_CHECKED : 0u) | (FEnabled ? 0u : MFS_DISABLED);
  Info.dwTypeData = const_cast<wchar_t*>(Text.c_str());
  // FALSE means search by command number, which stays right whatever siblings are hidden. The mask
  // leaves out the submenu, so that stays attached.
  SetMenuItemInfoW(FParent->FSubMenu.get(), FCommand, FALSE, &Info);
  if (FParent->FBarWindow) DrawMenuBar(FParent->FBarWindow);
}

void TMenuItem::SetCaption(const std::wstring& ACaption) { FCaption = ACaption; UpdateNative(); }
void TMenuItem::SetShortCut(TShortCut AShortCut) { FShortCut = AShortCut; UpdateNative(); }
void TMenuItem::SetEnabled(bool AValue) { FEnabled = AValue; UpdateNative(); }

void TMenuItem::SetChecked(bool AValue) {
  FChecked = AValue;
  if (AValue && RadioItem && FParent) {
    for (TMenuItem* Sibling : FParent->FItems) {
      // GroupIndex 0, the default, is a group like any other, and separators do not divide groups.
      if (Sibling != this && Sibling->RadioItem && Sibling->GroupIndex == GroupIndex && Sibling->FChecked) {
        Sibling->FChecked = false;
        Sibling->UpdateNative();
      }
    }
  }
  UpdateNative();
}

void TMenuItem::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  if (FParent) FParent->Rebuild();
}

void TMenuItem::Click() {
  if (FEnabled) OnClick(this);
}

TMenuItem* TMenuItem::FindCommand(UINT ACommand) {
  // The root has a command number too but is no entry of a menu, so it never counts as a hit.
  if (FCommand == ACommand && FParent) return this;
  for (TMenuItem* Child : FItems) {
    if (TMenuItem* Found = Child->FindCommand(ACommand)) return Found;
  }
  return nullptr;
}

TMenuItem* TMenuItem::FindSubMenu(HMENU AMenu) {
  if (FSubMenu.get() == AMenu) return this;
  for (TMenuItem* Child : FItems) {
    if (TMenuItem* Found = Child->FindSubMenu(AMenu)) return Found;
  }
  return nullptr;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut AShortCut) {
  // scNone is the mark of an item without a shortcut and must not match the first such item.
  if (AShortCut != scNone && FShortCut == AShortCut) return this;
  for (TMenuItem* Child : FItems) {
    if (TMenuItem* Found = Child->FindShortCut(AShortCut)) return Found;
  }
  return nullptr;
}

TMenu::TMenu(TComponent* AOwner, bool ABar) : TComponent(AOwner), FRoot(nullptr) {
  // Made before the first Add, which would otherwise create a popup even for a bar.
  FRoot.FSubMenu.reset(ABar ? CreateMenu() : CreatePopupMenu());
}

void TMenu::Build(const std::vector<TMenuItemDef>& ADefs) { BuildInto(FRoot, ADefs); }

void TMenu::BuildInto(TMenuItem& AParent, const std::vector<TMenuItemDef>& ADefs) {
  for (const TMenuItemDef& Def : ADefs) {
    TMenuItem& Item = *Def.Item;
    // The fields are written directly, since Add shows them all in one refill. It also means that
    // a Checked in the table does not uncheck siblings.
    Item.FCaption = Def.Caption;
    Item.FShortCut = Def.ShortCut;
    Item.OnClick = Def.OnClick;
    Item.Tag = Def.Tag;
    Item.RadioItem = Def.RadioItem;
    Item.GroupIndex = Def.GroupIndex;
    Item.FChecked = Def.Checked;
    AParent.Add(&Item);
    BuildInto(Item, Def.Items);
  }
}

bool TMenu::IsShortCut(TShortCut AShortCut) {
  TMenuItem* Item = FRoot.FindShortCut(AShortCut);
  if (!Item) return false;
  Item->Click();
  return true;
}

TMainMenu::~TMainMenu() {
  // The window would destroy a menu it still shows; the items own their submenus.
  if (FRoot.FBarWindow && IsWindow(FRoot.FBarWindow)) SetMenu(FRoot.FBarWindow, nullptr);
}

void TMainMenu::AttachTo(HWND AWindow) {
  FRoot.FBarWindow = AWindow;
  DrawMenuBar(AWindow);
}

void TMainMenu::PopupOpening(HMENU AMenu) {
  // The bar's own handle finds the root, which has no handler to run.
  if (TMenuItem* Item = FRoot.FindSubMenu(AMenu); Item && Item != &FRoot) Item->Click();
}

void TPopupMenu::Popup(int AX, int AY, HWND AOwnerWindow) {
  // Runs before the menu is shown, so the handler can still change the items.
  OnPopup(this);
  // TPM_RETURNCMD makes the call return the chosen command number instead of sending WM_COMMAND,
  // and 0 when the menu is dismissed.
  const UINT Command = static_cast<UINT>(TrackPopupMenuEx(Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                          AX, AY, AOwnerWindow, nullptr));
  if (TMenuItem* Item = Command ? FRoot.FindCommand(Command) : nullptr) Item->Click();
}
