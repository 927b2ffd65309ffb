#include "komponenten/Form.h"

#include "komponenten/Application.h"
#include "komponenten/Menu.h"
#include "komponenten/Messpunkt.h"

#include <algorithm>
#include <exception>

namespace {

constexpr UINT WmDpiChanged = 0x02E0;  // WM_DPICHANGED, newer than the SDK level we build for

TCreateParams FormParams(TFormBorderStyle ABorderStyle, TForm* AForm) {
  TCreateParams Params{LayerWindowClass(Application->WindowClass()), WS_CLIPCHILDREN};
  if (ABorderStyle == TFormBorderStyle::bsDialog) {
    Params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
    Params.ExStyle |= WS_EX_DLGMODALFRAME;
  } else {
    Params.Style |= WS_OVERLAPPEDWINDOW;
  }
  // The main form carries the taskbar button itself; every other form is owned by it, so it
  // stays above it and leaves the taskbar alone.
  TForm* Main = Application->MainForm();
  if (Main && Main != AForm) {
    Params.Parent = Main->Handle();
  } else if (Application->MainFormOnTaskBar()) {
    Params.ExStyle |= WS_EX_APPWINDOW;
  } else {
    Params.Parent = Application->Handle();
  }
  return Params;
}

struct ThreadWindows {
  HWND Except;
  std::vector<HWND> Disabled;
  std::exception_ptr Error;
};

BOOL CALLBACK DisableWindow(HWND AWindow, LPARAM AData) noexcept {
  auto* Windows = reinterpret_cast<ThreadWindows*>(AData);
  if (AWindow != Windows->Except && IsWindowVisible(AWindow) && IsWindowEnabled(AWindow)) {
    // Noted before it is disabled: a list that cannot grow leaves the window as it was, and the
    // error is raised once the walk is over, outside the callback.
    try {
      Windows->Disabled.push_back(AWindow);
    } catch (...) {
      Windows->Error = std::current_exception();
      return FALSE;
    }
    EnableWindow(AWindow, FALSE);
  }
  return TRUE;
}

// Disables the thread's other top-level windows while a modal form runs, and enables them again
// on every way out.
class TaskWindowsDisabled {
public:
  explicit TaskWindowsDisabled(HWND AModal) : FWindows{AModal, {}, nullptr} {
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&FWindows));
    if (FWindows.Error) {
      EnableAgain();
      std::rethrow_exception(FWindows.Error);
    }
  }
  ~TaskWindowsDisabled() { EnableAgain(); }
  TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
  TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;

private:
  void EnableAgain() noexcept {
    for (HWND Window : FWindows.Disabled) EnableWindow(Window, TRUE);
  }

  ThreadWindows FWindows;
};

bool KeyDown(int AKey) { return GetKeyState(AKey) < 0; }

}  // namespace

TForm::TForm(TComponent* AOwner, TFormBorderStyle ABorderStyle) : TWinControl(AOwner) {
  // A form owned by another form is still a top-level window, not its child: its buttons must
  // find this form as theirs, and its focus must not depend on the owner being enabled.
  SetParent(nullptr);
  FVisible = false;
  FWidth = 300;
  FHeight = 200;
  CreateHandle(FormParams(ABorderStyle, this));
}

void TForm::SetClientSize(int AWidth, int AHeight) {
  RECT Frame{0, 0, AWidth, AHeight};
  AdjustWindowRectEx(&Frame, static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)), FMenu != nullptr,
                     static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)));
  SetBounds(FLeft, FTop, Frame.right - Frame.left, Frame.bottom - Frame.top);
}

void TForm::SetMenu(TMainMenu* AMenu) {
  FMenu = AMenu;
  ::SetMenu(Handle(), AMenu ? AMenu->Handle() : nullptr);
  if (AMenu) AMenu->AttachTo(Handle());
}

void TForm::SetActiveControl(TWinControl* AControl) {
  FActiveControl = AControl;
  if (AControl && GetActiveWindow() == Handle() && AControl->CanFocus()) AControl->SetFocus();
}

TForm::TWindowState TForm::WindowState() const {
  if (IsIconic(Handle())) return TWindowState::wsMinimized;
  if (IsZoomed(Handle())) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

void TForm::Show() {
  FVisible = true;
  // The main form is shown by Run, outside any dispatch: without this frame its OnShow would
  // end the program through the last-chance box.
  try {
    OnShow(this);
  } catch (...) {
    ReportCurrentException();
  }
  if (!FShownBefore && Position == TPosition::poScreenCenter) CenterOnScreen();
  if (!FShownBefore && Position == TPosition::poMainFormCenter) CenterOnMainForm();
  FShownBefore = true;
  DADOMAT_MESSPUNKT("vor ShowWindow");
  ShowWindow(Handle(), SW_SHOW);
  DADOMAT_MESSPUNKT("ShowWindow");
  if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
  DADOMAT_MESSPUNKT("Fokus");
}

void TForm::Hide() {
  FVisible = false;
  ShowWindow(Handle(), SW_HIDE);
}

void TForm::SetVisible(bool AValue) {
  if (AValue) {
    Show();
  } else {
    Hide();
  }
}

void TForm::CenterOnScreen() {
  // The primary monitor as a whole, taskbar included, as the form library centres.
  const int ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  SetBounds((ScreenWidth - Width()) / 2, (ScreenHeight - Height()) / 2, Width(), Height());
}

void TForm::CenterOnMainForm() {
  TForm* Main = Application->MainForm();
  if (!Main || Main == this) {
    CenterOnScreen();
    return;
  }
  RECT Over{};
  GetWindowRect(Main->Handle(), &Over);
  int NewLeft = Over.left + (Over.right - Over.left - Width()) / 2;
  int NewTop = Over.top + (Over.bottom - Over.top - Height()) / 2;
  // Never left of or above the work area of the main form's monitor, so the caption stays
  // reachable.
  MONITORINFO Monitor{};
  Monitor.cbSize = sizeof Monitor;
  if (GetMonitorInfoW(MonitorFromWindow(Main->Handle(), MONITOR_DEFAULTTONEAREST), &Monitor)) {
    NewLeft = std::max(NewLeft, static_cast<int>(Monitor.rcWork.left));
    NewTop = std::max(NewTop, static_cast<int>(Monitor.rcWork.top));
  }
  SetBounds(NewLeft, NewTop, Width(), Height());
}

void TForm::Close() {
  if (FModal) {
    ModalResult = mrCancel;
    return;
  }
  TCloseAction Action = this == Application->MainForm() ? TCloseAction::caFree : TCloseAction::caHide;
  OnClose(this, Action);
  if (Action == TCloseAction::caNone) return;
  // The main form stays on screen after its close: the program block still runs after the loop.
  if (this == Application->MainForm()) {
    Application->Terminate();
  } else {
    Hide();
  }
}

TModalResult TForm::ShowModal() {
  if (FModal || Visible()) throw Exception(L"Ein sichtbares Fenster kann nicht modal gemacht werden");
  HWND ActiveBefore = GetActiveWindow();
  TModalResult Result = mrNone;
  {
    TaskWindowsDisabled Others(Handle());
    FModal = true;
    ModalResult = mrNone;
    struct ModalEnd {
      TForm* Form;
      ~ModalEnd() { Form->FModal = false; }
    } End{this};
    Show();
    while (ModalResult == mrNone) {
      if (!Application->HandleMessage()) {
        ModalResult = mrCancel;
        break;
      }
      if (ModalResult != mrNone) {
        // An OnClose that throws is reported and the dialog closes, as the user asked; escaping,
        // the exception would leave it on screen.
        TCloseAction Action = TCloseAction::caHide;
        try {
          OnClose(this, Action);
        } catch (...) {
          ReportCurrentException();
          Action = TCloseAction::caHide;
        }
        if (Action == TCloseAction::caNone) ModalResult = mrNone;
      }
    }
    Result = ModalResult;
  }
  // The owner, enabled again, is activated before the dialog disappears. Hidden while still
  // active, the dialog would keep the focus until the hide is done (seconds under Wine without a
  // window manager), and keys typed meanwhile would go to it.
  if (ActiveBefore && IsWindow(ActiveBefore)) SetActiveWindow(ActiveBefore);
  Hide();
  return Result;
}

void TForm::AddMessageHandler(UINT AMessage, TEvent<TMessage&> AHandler) {
  FMessageHandlers.push_back({AMessage, std::move(AHandler)});
}

void TForm::WndProc(TMessage& AMessage) {
  for (const MessageHandler& Entry : FMessageHandlers) {
    if (Entry.Message == AMessage.Msg) {
      Entry.Handler(AMessage);
      return;
    }
  }
  switch (AMessage.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case WM_ACTIVATE:
      if (LOWORD(AMessage.WParam) != WA_INACTIVE && !HIWORD(AMessage.WParam) && FActiveControl &&
          FActiveControl->CanFocus()) {
        FActiveControl->SetFocus();
        return;
      }
      break;
    case WM_WINDOWPOSCHANGING: {
      auto* Pos = reinterpret_cast<WINDOWPOS*>(AMessage.LParam);
      if (!(Pos->flags & SWP_NOSIZE) && OnCanResize) {
        int NewWidth = Pos->cx, NewHeight = Pos->cy;
        bool Resize = true;
        OnCanResize(this, NewWidth, NewHeight, Resize);
        if (Resize) {
          Pos->cx = NewWidth;
          Pos->cy = NewHeight;
        } else {
          Pos->flags |= SWP_NOSIZE;
        }
      }
      break;
    }
    case WM_SIZE:
      DefaultHandler(AMessage);
      UpdateBoundsFromWindow();
      for (int i = 0; i < ComponentCount(); ++i) {
        auto* Control = dynamic_cast<TWinControl*>(Components(i));
        if (Control && Control->Align == TAlign::alBottom) Control->SetHeight(Control->Height());
      }
      OnResize(this);
      return;
    case WM_ERASEBKGND: {
      RECT Client{};
      GetClientRect(Handle(), &Client);
      UniqueHbrush Brush(CreateSolidBrush(ColorToRGB(Color())));
      FillRect(reinterpret_cast<HDC>(AMessage.WParam), &Client, Brush.get());
      AMessage.Result = 1;
      return;
    }
    case WM_COMMAND:
      if (!AMessage.LParam && HIWORD(AMessage.WParam) == 0 && FMenu) {
        if (TMenuItem* Item = FMenu->FindCommand(LOWORD(AMessage.WParam))) {
          Item->Click();
          return;
        }
      }
      break;
    case WM_INITMENUPOPUP:
      if (FMenu) FMenu->PopupOpening(reinterpret_cast<HMENU>(AMessage.WParam));
      break;
    case WmDpiChanged: {
      // The new DPI is taken from the message, so every font and size below is made for it,
      // also where the system's own per-window DPI lags behind.
      FGemeldeteDpi = LOWORD(AMessage.WParam);
      const auto* Suggested = reinterpret_cast<const RECT*>(AMessage.LParam);
      {
        FDpiWechsel = true;
        struct Ende {
          bool& Flag;
          ~Ende() { Flag = false; }
        } WechselEnde{FDpiWechsel};
        SetWindowPos(Handle(), nullptr, Suggested->left, Suggested->top, Suggested->right - Suggested->left,
                     Suggested->bottom - Suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateBoundsFromWindow();
        RefreshFont();
        for (int i = 0; i < ComponentCount(); ++i) {
          // Assigning a font to itself changes nothing; the change notice makes the control
          // create it again at the new DPI. Setting its size would turn a pixel height into
          // points.
          if (auto* Control = dynamic_cast<TWinControl*>(Components(i))) Control->Font.Changed();
        }
      }
      // The suggested rectangle may keep the size, so no WM_SIZE need come: the controls are
      // laid out for the new fonts here.
      if (OnDpiChanged) {
        OnDpiChanged(this);
      } else {
        OnResize(this);
      }
      return;
    }
    default:
      break;
  }
  TWinControl::WndProc(AMessage);
}

int TForm::Dpi() const { return FGemeldeteDpi ? FGemeldeteDpi : TWinControl::Dpi(); }

bool TForm::PreProcessKey(const MSG& AMessage) {
  switch (AMessage.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return IsShortCut(AMessage) || IsDialogKey(AMessage);
    case WM_SYSCHAR:
      return IsMnemonic(static_cast<wchar_t>(AMessage.wParam));
    case WM_CHAR: {
      // A character typed on a control that takes none, a button, is an access key.
      const TWinControl* Target = FindControl(AMessage.hwnd);
      return Target && !Target->TakesCharacters() && IsMnemonic(static_cast<wchar_t>(AMessage.wParam));
    }
    default:
      return false;
  }
}

bool TForm::IsShortCut(const MSG& AMessage) {
  const auto Key = static_cast<std::uint16_t>(AMessage.wParam);
  if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) return false;
  TShortCut Pressed = ShortCut(Key);
  if (KeyDown(VK_SHIFT)) Pressed |= scShift;
  if (KeyDown(VK_CONTROL)) Pressed |= scCtrl;
  if (KeyDown(VK_MENU)) Pressed |= scAlt;
  if (TWinControl* Focused = FindControl(GetFocus()); Focused && Focused->PopupMenu) {
    if (Focused->PopupMenu->IsShortCut(Pressed)) return true;
  }
  return FMenu && FMenu->IsShortCut(Pressed);
}

bool TForm::IsDialogKey(const MSG& AMessage) {
  if (AMessage.message != WM_KEYDOWN || KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) return false;
  switch (AMessage.wParam) {
    case VK_TAB:
      SelectNext(!KeyDown(VK_SHIFT));
      return true;
    case VK_RETURN:
    case VK_ESCAPE: {
      if (KeyDown(VK_SHIFT)) return false;
      if (TWinControl* Focused = FindControl(GetFocus()); Focused && Focused->DialogKey(AMessage.wParam, true)) {
        return true;
      }
      for (TWinControl* Control : Controls()) {
        if (Control->DialogKey(AMessage.wParam, false)) return true;
      }
      return false;
    }
    default:
      return false;
  }
}

bool TForm::IsMnemonic(wchar_t AChar) {
  for (TWinControl* Control : Controls()) {
    if (Control->DialogChar(AChar)) return true;
  }
  return false;
}

std::vector<TWinControl*> TForm::Controls() const {
  std::vector<TWinControl*> List;
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* Control = dynamic_cast<TWinControl*>(Components(i))) List.push_back(Control);
  }
  return List;
}

void TForm::SelectNext(bool AForward) {
  std::vector<TWinControl*> Order;
  for (TWinControl* Control : Controls()) {
    if (Control->TabStop && Control->CanFocus()) Order.push_back(Control);
  }
  if (Order.empty()) return;
  const auto Count = static_cast<int>(Order.size());
  const auto Current = std::find(Order.begin(), Order.end(), FindControl(GetFocus()));
  int Next = AForward ? 0 : Count - 1;
  if (Current != Order.end()) {
    const int Index = static_cast<int>(Current - Order.begin());
    Next = (Index + (AForward ? 1 : Count - 1)) % Count;
  }
  Order[static_cast<std::size_t>(Next)]->SetFocus();
}
