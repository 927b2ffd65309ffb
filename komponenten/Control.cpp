#include "komponenten/Control.h"

#include "komponenten/Menu.h"

#include <commctrl.h>

namespace {

// The window property that leads from a window to its control object; one lookup for layer
// windows and subclassed native controls alike.
constexpr wchar_t ControlProperty[] = L"Komponenten.Steuerelement";

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

GetDpiForWindowFn GetDpiForWindowEntry() {
  // Windows 10 and later; Vista to 8.1 report the system DPI.
  static const auto Entry = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return Entry;
}

}  // namespace

LRESULT CALLBACK LayerWindowProc(HWND AWindow, UINT AMsg, WPARAM AWParam, LPARAM ALParam) noexcept {
  TWinControl* Control = nullptr;
  if (AMsg == WM_NCCREATE) {
    Control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(ALParam)->lpCreateParams);
    Control->Attach(AWindow);
  } else {
    Control = TWinControl::FindControl(AWindow);
  }
  if (!Control) return DefWindowProcW(AWindow, AMsg, AWParam, ALParam);
  TMessage Message{AMsg, AWParam, ALParam};
  const LRESULT Result = TWinControl::Dispatch(Control, Message);
  if (AMsg == WM_NCDESTROY) Control->Detach();
  return Result;
}

LRESULT CALLBACK LayerSubclassProc(HWND AWindow, UINT AMsg, WPARAM AWParam, LPARAM ALParam, UINT_PTR,
                                   DWORD_PTR ARefData) noexcept {
  auto* Control = reinterpret_cast<TWinControl*>(ARefData);
  TMessage Message{AMsg, AWParam, ALParam};
  const LRESULT Result = TWinControl::Dispatch(Control, Message);
  if (AMsg == WM_NCDESTROY) {
    // The last message of the window: the subclass goes with it, whoever destroyed the window,
    // so the system keeps no entry that points at the control object.
    RemoveWindowSubclass(AWindow, LayerSubclassProc, 1);
    Control->FSubclassed = false;
    Control->Detach();
  }
  return Result;
}

namespace {

// The name the layer's class was registered under; empty before the first form. A window of
// any other class is a native control.
std::wstring& RegisteredLayerClass() {
  static std::wstring Name;
  return Name;
}

}  // namespace

const wchar_t* LayerWindowClass(const std::wstring& AName) {
  std::wstring& Name = RegisteredLayerClass();
  if (Name.empty()) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof Class;
    Class.style = CS_DBLCLKS;
    Class.lpfnWndProc = LayerWindowProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hIcon = LoadIconW(Class.hInstance, MAKEINTRESOURCEW(1));
    Class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    Class.lpszClassName = AName.c_str();
    // A failed registration leaves the name empty; the form's CreateWindowExW then fails and
    // says which class it missed.
    if (!RegisterClassExW(&Class)) return AName.c_str();
    Name = AName;
  }
  return Name.c_str();
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  Font.OnChange = {this, &TControl::FontChanged};
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  SetParent(dynamic_cast<TWinControl*>(AOwner));
}

TWinControl::~TWinControl() {
  if (!FHandle) return;
  HWND Window = FHandle;
  // Cut the window off from this object first: nothing the destruction sends may reach a
  // half-destroyed object.
  if (FSubclassed) RemoveWindowSubclass(Window, LayerSubclassProc, 1);
  Detach();
  DestroyWindow(Window);
}

void TWinControl::Attach(HWND AWindow) noexcept {
  FHandle = AWindow;
  SetPropW(AWindow, ControlProperty, this);
}

void TWinControl::Detach() noexcept {
  if (!FHandle) return;
  RemovePropW(FHandle, ControlProperty);
  FHandle = nullptr;
}

TWinControl* TWinControl::FindControl(HWND AWindow) noexcept {
  if (!AWindow) return nullptr;
  return static_cast<TWinControl*>(GetPropW(AWindow, ControlProperty));
}

LRESULT TWinControl::Dispatch(TWinControl* AControl, TMessage& AMessage) noexcept {
  try {
    AControl->WndProc(AMessage);
    return AMessage.Result;
  } catch (...) {
    ReportCurrentException();
  }
  return 0;
}

void TWinControl::CreateHandle(const TCreateParams& AParams) {
  const bool Native = AParams.ClassName != RegisteredLayerClass();
  HWND Parent = AParams.Parent;
  if (!Parent && this->Parent()) Parent = this->Parent()->Handle();
  DWORD Style = AParams.Style;
  if (FVisible) Style |= WS_VISIBLE;
  HWND Window = CreateWindowExW(AParams.ExStyle, AParams.ClassName, AParams.Caption, Style, FLeft, FTop,
                                FWidth, FHeight, Parent, nullptr, GetModuleHandleW(nullptr),
                                Native ? nullptr : this);
  if (!Window) throw Exception(L"Fenster konnte nicht erzeugt werden: " + std::wstring(AParams.ClassName));
  if (Native) {
    Attach(Window);
    FSubclassed = SetWindowSubclass(Window, LayerSubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  RefreshFont();
  UpdateBoundsFromWindow();
}

void TWinControl::RecreateHandle(const TCreateParams& AParams, const std::function<void()>& ASetUp) {
  HWND ParentWindow = AParams.Parent;
  if (!ParentWindow && Parent()) ParentWindow = Parent()->Handle();
  HWND Window = CreateWindowExW(AParams.ExStyle, AParams.ClassName, AParams.Caption, AParams.Style & ~WS_VISIBLE, FLeft,
                                FTop, FWidth, FHeight, ParentWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!Window) throw Exception(L"Fenster konnte nicht erzeugt werden: " + std::wstring(AParams.ClassName));
  // The old window goes last, whatever happens on the way: it is cut off from this object first,
  // so nothing it still sends, its destruction included, reaches the object as its own.
  struct OldWindow {
    HWND Window;
    ~OldWindow() {
      if (Window) DestroyWindow(Window);
    }
  } Old{FHandle};
  const bool HadFocus = Old.Window && GetFocus() == Old.Window;
  if (Old.Window) {
    if (FSubclassed) RemoveWindowSubclass(Old.Window, LayerSubclassProc, 1);
    Detach();
  }
  Attach(Window);
  FSubclassed = SetWindowSubclass(Window, LayerSubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
  // The font object the old window draws with; it lives on in this object.
  if (FFontHandle) SendMessageW(Window, WM_SETFONT, reinterpret_cast<WPARAM>(FFontHandle.get()), FALSE);
  if (!FEnabled) EnableWindow(Window, FALSE);
  ASetUp();
  // Right behind the old one in the z-order, the order in which the system and assistive
  // technology walk the children; shown there, it stays covered until the old one goes.
  SetWindowPos(Window, Old.Window ? Old.Window : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (FVisible ? SWP_SHOWWINDOW : 0));
  if (HadFocus) ::SetFocus(Window);
}

void TWinControl::DefaultHandler(TMessage& AMessage) {
  if (!FHandle) return;
  AMessage.Result = FSubclassed ? DefSubclassProc(FHandle, AMessage.Msg, AMessage.WParam, AMessage.LParam)
                                : DefWindowProcW(FHandle, AMessage.Msg, AMessage.WParam, AMessage.LParam);
}

void TWinControl::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_COMMAND:
      if (AMessage.LParam) {
        if (TWinControl* Child = FindControl(reinterpret_cast<HWND>(AMessage.LParam))) {
          Child->ReflectCommand(HIWORD(AMessage.WParam));
          return;
        }
      }
      break;
    case WM_NOTIFY: {
      auto* Header = reinterpret_cast<NMHDR*>(AMessage.LParam);
      if (TWinControl* Child = FindControl(Header->hwndFrom)) {
        if (Child->ReflectNotify(Header, AMessage.Result)) return;
      }
      break;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      if (TWinControl* Child = FindControl(reinterpret_cast<HWND>(AMessage.LParam))) {
        if (HBRUSH Brush = Child->ReflectCtlColor(reinterpret_cast<HDC>(AMessage.WParam))) {
          AMessage.Result = reinterpret_cast<LRESULT>(Brush);
          return;
        }
      }
      break;
    case WM_SETFOCUS:
      if (TWinControl* Top = TopLevel(); Top != this) Top->FocusChanged(this);
      break;
    case WM_CHAR: {
      auto Key = static_cast<wchar_t>(AMessage.WParam);
      if (!DoKeyPress(Key)) return;
      AMessage.WParam = Key;
      break;
    }
    case WM_CONTEXTMENU:
      if (PopupMenu) {
        POINT At{static_cast<short>(LOWORD(AMessage.LParam)), static_cast<short>(HIWORD(AMessage.LParam))};
        if (AMessage.LParam == -1) {  // from the keyboard: at the control's top-left corner
          At = {0, 0};
          ClientToScreen(FHandle, &At);
        }
        PopupMenu->Popup(At.x, At.y, FHandle);
        return;
      }
      break;
    case WM_SIZE:
    case WM_MOVE:
      DefaultHandler(AMessage);
      UpdateBoundsFromWindow();
      return;
    default:
      break;
  }
  DefaultHandler(AMessage);
}

bool TWinControl::DoKeyPress(wchar_t& AKey) {
  OnKeyPress(this, AKey);
  return AKey != 0;
}

HBRUSH TWinControl::ReflectCtlColor(HDC ADc) {
  if (!FBrush) return nullptr;
  SetBkColor(ADc, ColorToRGB(FColor));
  SetTextColor(ADc, ColorToRGB(Font.Color()));
  return FBrush.get();
}

void TWinControl::ColorChanged() {
  FBrush.reset(CreateSolidBrush(ColorToRGB(FColor)));
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TWinControl::FontChanged(TObject*) { RefreshFont(); }

void TWinControl::RefreshFont() {
  if (!FHandle) return;
  UniqueHfont NewFont = Font.CreateHandle(Dpi());
  SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(NewFont.get()), TRUE);
  // The window keeps using the new font, so the old one may go only now.
  FFontHandle = std::move(NewFont);
}

void TWinControl::UpdateBoundsFromWindow() {
  if (!FHandle) return;
  RECT Bounds{};
  GetWindowRect(FHandle, &Bounds);
  if (HWND ParentWindow = GetParent(FHandle); ParentWindow && (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD)) {
    MapWindowPoints(nullptr, ParentWindow, reinterpret_cast<POINT*>(&Bounds), 2);
  }
  TControl::SetBounds(Bounds.left, Bounds.top, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (Align == TAlign::alBottom && Parent()) {
    ALeft = 0;
    ATop = Parent()->ClientHeight() - AHeight;
    AWidth = Parent()->ClientWidth();
  }
  // The window's place is kept up to date from its own moves: one that would not move is left
  // alone, since every layout pass sets every control again.
  if (FHandle && ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!FHandle) return;
  SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateBoundsFromWindow();
}

int TWinControl::ClientWidth() const {
  RECT Client{};
  if (FHandle) GetClientRect(FHandle, &Client);
  return Client.right;
}

int TWinControl::ClientHeight() const {
  RECT Client{};
  if (FHandle) GetClientRect(FHandle, &Client);
  return Client.bottom;
}

void TWinControl::SetVisible(bool AValue) {
  TControl::SetVisible(AValue);
  if (FHandle) ShowWindow(FHandle, AValue ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetEnabled(bool AValue) {
  TControl::SetEnabled(AValue);
  if (FHandle) EnableWindow(FHandle, AValue);
}

std::wstring TWinControl::Text() const {
  if (!FHandle) return {};
  std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(FHandle)) + 1, L'\0');
  Text.resize(static_cast<std::size_t>(GetWindowTextW(FHandle, Text.data(), static_cast<int>(Text.size()))));
  return Text;
}

void TWinControl::SetText(const std::wstring& AText) {
  if (FHandle) SetWindowTextW(FHandle, AText.c_str());
}

bool TWinControl::CanFocus() const {
  for (const TWinControl* Control = this; Control; Control = Control->Parent()) {
    if (!Control->FHandle || !Control->Visible() || !Control->Enabled()) return false;
  }
  return true;
}

void TWinControl::SetFocus() {
  if (FHandle) ::SetFocus(FHandle);
}

int TWinControl::Dpi() const {
  if (const TWinControl* Top = TopLevel(); Top != this) return Top->Dpi();
  if (FHandle) {
    if (auto Entry = GetDpiForWindowEntry()) {
      if (const UINT Dpi = Entry(FHandle)) return static_cast<int>(Dpi);
    }
    return ScreenDpi();
  }
  return 96;
}

TWinControl* TWinControl::TopLevel() const {
  auto* Control = const_cast<TWinControl*>(this);
  while (Control->Parent()) Control = Control->Parent();
  return Control;
}

TForm* TWinControl::ParentForm() const { return TopLevel()->AsForm(); }
