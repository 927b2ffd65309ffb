#pragma once
// TControl and TWinControl: bounds, visibility, colour and font of a control, and for windowed
// controls the window itself with the layer's one message dispatch.
#include "komponenten/Color.h"
#include "komponenten/Component.h"
#include "komponenten/Font.h"
#include "komponenten/Handles.h"

#include <windows.h>

#include <functional>
#include <string>

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result = 0;
};

class TWinControl;
class TForm;
class TPopupMenu;

// alBottom: the control spans its parent's client width at its bottom, whatever bounds it is
// given; only its height is its own.
enum class TAlign { alNone, alBottom };

class TControl : public TComponent {
public:
  explicit TControl(TComponent* AOwner);

  TWinControl* Parent() const noexcept { return FParent; }

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int AValue) { SetBounds(AValue, FTop, FWidth, FHeight); }
  void SetTop(int AValue) { SetBounds(FLeft, AValue, FWidth, FHeight); }
  void SetWidth(int AValue) { SetBounds(FLeft, FTop, AValue, FHeight); }
  void SetHeight(int AValue) { SetBounds(FLeft, FTop, FWidth, AValue); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool AValue) { FVisible = AValue; }
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool AValue) { FEnabled = AValue; }

  TAlign Align = TAlign::alNone;

  TColor Color() const { return FColor; }
  void SetColor(TColor AColor) { FColor = AColor; ColorChanged(); }

  // Changing the font through its setters, or by Assign, updates the control at once.
  TFont Font;

protected:
  void SetParent(TWinControl* AParent) { FParent = AParent; }
  virtual void ColorChanged() {}
  virtual void FontChanged(TObject*) {}

  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clBtnFace;

private:
  TWinControl* FParent = nullptr;
};

// What a windowed control is made of when its window is created.
struct TCreateParams {
  const wchar_t* ClassName;
  DWORD Style;
  DWORD ExStyle = 0;
  const wchar_t* Caption = L"";
  HWND Parent = nullptr;  // the owner window for a top-level form
};

class TWinControl : public TControl {
public:
  // The parent is the owner when the owner is windowed.
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  HWND Handle() const noexcept { return FHandle; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetVisible(bool AValue) override;
  void SetEnabled(bool AValue) override;

  std::wstring Text() const;
  void SetText(const std::wstring& AText);

  bool CanFocus() const;
  bool Focused() const { return FHandle && GetFocus() == FHandle; }
  virtual void SetFocus();
  bool TabStop = false;

  TPopupMenu* PopupMenu = nullptr;
  TKeyPressEvent OnKeyPress;

  // The DPI of the monitor the window is on (a control asks its form); 96 before the window
  // exists.
  virtual int Dpi() const;
  // The form this control lies on (itself for a form), or nullptr.
  TForm* ParentForm() const;
  // The control as a form, or nullptr when it is none.
  virtual TForm* AsForm() noexcept { return nullptr; }

  // Keys before any control sees them, asked by the message loop of the top-level window the
  // key's window lies in. True when the key was used.
  virtual bool PreProcessKey(const MSG&) { return false; }
  // Enter or Esc, offered by the form first to the focused control (AFocused), then to each of
  // its controls in order; a control that takes the key on itself answers true.
  virtual bool DialogKey(WPARAM, bool /*AFocused*/) { return false; }
  // An access key, offered by the form to each of its controls in order.
  virtual bool DialogChar(wchar_t) { return false; }
  // Whether characters typed on the control are its input; otherwise the form takes them as
  // access keys.
  virtual bool TakesCharacters() const { return true; }

  // The layer's message dispatch for a window; noexcept because it runs inside Win32 callbacks:
  // an exception leaving a handler goes to the error sink here.
  static LRESULT Dispatch(TWinControl* AControl, TMessage& AMessage) noexcept;
  // The control object of a window made by the layer, or nullptr.
  static TWinControl* FindControl(HWND AWindow) noexcept;

protected:
  // Creates the window; native classes are subclassed into the layer's dispatch.
  void CreateHandle(const TCreateParams& AParams);
  // Puts a new window of a native class in place of the current one and destroys the old: the
  // same parent, bounds, place in the z-order, visibility, enabled state, font and, if the old
  // one had it, the focus. ASetUp runs on the new window before it is shown, for what the
  // control had set by its own messages. Raises, keeping the old window, when none is made.
  void RecreateHandle(const TCreateParams& AParams, const std::function<void()>& ASetUp);
  virtual void WndProc(TMessage& AMessage);
  void DefaultHandler(TMessage& AMessage);

  // A WM_COMMAND or WM_NOTIFY that the parent received from this control.
  virtual void ReflectCommand(WORD) {}
  virtual bool ReflectNotify(NMHDR*, LRESULT&) { return false; }
  // The brush for WM_CTLCOLOR*: the control's Color and font colour, or nullptr for default.
  virtual HBRUSH ReflectCtlColor(HDC ADc);

  // A control on this top-level one got the focus.
  virtual void FocusChanged(TWinControl*) {}

  void ColorChanged() override;
  void FontChanged(TObject*) override;
  void RefreshFont();
  void UpdateBoundsFromWindow();
  bool DoKeyPress(wchar_t& AKey);

private:
  friend LRESULT CALLBACK LayerWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
  friend LRESULT CALLBACK LayerSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR) noexcept;
  void Attach(HWND AWindow) noexcept;
  void Detach() noexcept;
  // The end of the parent chain: the form for a control on one.
  TWinControl* TopLevel() const;

  HWND FHandle = nullptr;
  bool FSubclassed = false;
  UniqueHfont FFontHandle;
  UniqueHbrush FBrush;
};

// The window class every layer window (forms) is created with, registered under AName at the
// first call. The name is the application's to give (other programs find its forms by it), and
// one class serves the process: a later call returns the class registered first.
const wchar_t* LayerWindowClass(const std::wstring& AName);
