#pragma once
// TForm: a top-level window with its controls, a menu bar, a message table, and modal showing.
#include "komponenten/Control.h"
#include "komponenten/ModalResult.h"

#include <functional>
#include <vector>

class TMainMenu;

enum class TCloseAction { caNone, caHide, caFree };
enum class TPosition { poDesigned, poScreenCenter, poMainFormCenter };
enum class TFormBorderStyle { bsSizeable, bsDialog };

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCanResizeEvent = TEvent<TObject*, int&, int&, bool&>;

class TForm : public TWinControl {
public:
  explicit TForm(TComponent* AOwner, TFormBorderStyle ABorderStyle = TFormBorderStyle::bsSizeable);

  std::wstring Caption() const { return Text(); }
  void SetCaption(const std::wstring& ACaption) { SetText(ACaption); }
  void SetClientSize(int AWidth, int AHeight);

  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* AMenu);

  TWinControl* ActiveControl() const { return FActiveControl; }
  // Remembers the control; gives it the focus now when the form is the active window.
  void SetActiveControl(TWinControl* AControl);

  TPosition Position = TPosition::poDesigned;
  enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
  TWindowState WindowState() const;

  // Show runs OnShow first, then places the window (poScreenCenter or poMainFormCenter the first
  // time), then makes
  // it visible and gives the active control the focus.
  void Show();
  void Hide();
  // Visible is Show or Hide, as the application shows its main form.
  void SetVisible(bool AValue) override;
  // Runs OnClose; the main form's close ends the application, another form is hidden; a modal
  // form ends its modal loop with mrCancel.
  void Close();
  // Shows the form with its owner windows disabled until ModalResult is set or it is closed.
  TModalResult ShowModal();
  TModalResult ModalResult = mrNone;

  // The message table: messages a form handles by number, before any default handling.
  void AddMessageHandler(UINT AMessage, TEvent<TMessage&> AHandler);

  TNotifyEvent OnCreate, OnShow, OnDestroy, OnResize;
  // After a DPI change, once the window has its new place and its controls their fonts for the
  // new DPI; without it the form runs OnResize instead.
  TNotifyEvent OnDpiChanged;
  TCloseEvent OnClose;
  TCanResizeEvent OnCanResize;

  // Called by the application: after construction, and before the form is deleted.
  // Inside the layer's error frame, as every handler: what OnCreate throws reaches the error box,
  // and the form, the main form too, lives on.
  void DoCreate() noexcept {
    try {
      OnCreate(this);
    } catch (...) {
      ReportCurrentException();
    }
  }
  void DoDestroy() { OnDestroy(this); }
  void AfterConstruction() override { DoCreate(); }
  void BeforeDestruction() override { DoDestroy(); }

  // Keyboard handling before any control sees a key, called by the message loop: shortcuts of
  // the focused control's context menu, then of the menu bar; then Tab, and Enter, Esc and
  // access keys offered to the form's controls. True when the key was used.
  bool PreProcessKey(const MSG& AMessage) override;

  TForm* AsForm() noexcept override { return this; }

  // The DPI of the last WM_DPICHANGED when one came, else the monitor's.
  int Dpi() const override;
  // True while the form handles a DPI change (its size changes then arrive as well).
  bool DpiWechselLaeuft() const { return FDpiWechsel; }
  // Moves the focus to the next (or previous) control in tab order, wrapping around.
  void SelectNext(bool AForward);

protected:
  void WndProc(TMessage& AMessage) override;
  void FocusChanged(TWinControl* AControl) override { FActiveControl = AControl; }

private:
  bool IsShortCut(const MSG& AMessage);
  bool IsDialogKey(const MSG& AMessage);
  bool IsMnemonic(wchar_t AChar);
  std::vector<TWinControl*> Controls() const;
  void CenterOnScreen();
  void CenterOnMainForm();

  struct MessageHandler {
    UINT Message;
    TEvent<TMessage&> Handler;
  };
  std::vector<MessageHandler> FMessageHandlers;
  TMainMenu* FMenu = nullptr;
  TWinControl* FActiveControl = nullptr;
  bool FShownBefore = false;
  bool FModal = false;
  bool FDpiWechsel = false;
  int FGemeldeteDpi = 0;
};
