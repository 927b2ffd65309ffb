#pragma once
// Menus: TMenuItem, the menu bar TMainMenu and the context menu TPopupMenu. A menu is built
// from one table of item definitions (caption, shortcut, handler, ...), and the text a menu
// shows for a shortcut is made from the same TShortCut that the key is matched against.
#include "komponenten/Component.h"
#include "komponenten/Handles.h"
#include "komponenten/ShortCut.h"

#include <windows.h>

#include <string>
#include <vector>

class TMenuItem;

// One row of a menu table; Items are the rows of its submenu.
struct TMenuItemDef {
  TMenuItem* Item;
  const wchar_t* Caption;
  TShortCut ShortCut = scNone;
  TNotifyEvent OnClick = {};
  int Tag = 0;
  bool RadioItem = false;
  int GroupIndex = 0;
  bool Checked = false;
  std::vector<TMenuItemDef> Items = {};
};

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const std::wstring& Caption() const { return FCaption; }
  void SetCaption(const std::wstring& ACaption);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut AShortCut);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the radio items of its group among its siblings.
  void SetChecked(bool AValue);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  bool RadioItem = false;
  int GroupIndex = 0;

  TMenuItem* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int AIndex) const { return FItems[static_cast<std::size_t>(AIndex)]; }
  void Add(TMenuItem* AItem);

  // Runs OnClick unless the item is disabled.
  void Click();
  TNotifyEvent OnClick;

  UINT Command() const { return FCommand; }
  // The submenu of an item with items; made when the first item is added.
  HMENU SubMenu() const { return FSubMenu.get(); }

  TMenuItem* FindCommand(UINT ACommand);
  TMenuItem* FindSubMenu(HMENU AMenu);
  TMenuItem* FindShortCut(TShortCut AShortCut);

  // The text the menu shows: caption, then a tab and the shortcut's name.
  std::wstring DisplayText() const;
  // The caption "-" makes the item a separator line.
  UINT MenuType() const;

private:
  friend class TMenu;
  friend class TMainMenu;
  void Remove(TMenuItem* AItem);
  // Fills the native submenu again from the visible items, in order.
  void Rebuild();
  void UpdateNative();
  void Changed();

  std::wstring FCaption;
  TShortCut FShortCut = scNone;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
  UniqueHmenu FSubMenu;
  UINT FCommand;
  HWND FBarWindow = nullptr;  // set on the root of a menu bar, which must be redrawn
};

class TMenu : public TComponent {
public:
  // The root item holds the native menu: a bar for TMainMenu, a popup for TPopupMenu.
  TMenu(TComponent* AOwner, bool ABar);

  HMENU Handle() const { return FRoot.SubMenu(); }
  TMenuItem& Items() { return FRoot; }
  // Sets up the items of the table, in order, under the root.
  void Build(const std::vector<TMenuItemDef>& ADefs);

  // A key that matches an item's shortcut is used up, also when the item is disabled.
  bool IsShortCut(TShortCut AShortCut);
  TMenuItem* FindCommand(UINT ACommand) { return FRoot.FindCommand(ACommand); }

protected:
  void BuildInto(TMenuItem& AParent, const std::vector<TMenuItemDef>& ADefs);
  TMenuItem FRoot;
};

class TMainMenu : public TMenu {
public:
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner, true) {}
  ~TMainMenu() override;
  // The window shows this bar; the bar is taken off it again before the menu dies.
  void AttachTo(HWND AWindow);
  // Runs OnClick of the item whose submenu is about to open.
  void PopupOpening(HMENU AMenu);
};

class TPopupMenu : public TMenu {
public:
  explicit TPopupMenu(TComponent* AOwner) : TMenu(AOwner, false) {}
  // Runs OnPopup, shows the menu at the screen point and runs the chosen item's click.
  void Popup(int AX, int AY, HWND AOwnerWindow);
  TNotifyEvent OnPopup;
};
