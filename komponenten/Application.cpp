#include "komponenten/Application.h"

#include "komponenten/ErrorText.h"
#include "komponenten/Messpunkt.h"
#include "komponenten/Naht.h"
#include "komponenten/Thread.h"

#include <commctrl.h>
#include <ole2.h>

#include <utility>

namespace {

LRESULT CALLBACK HiddenWindowProc(HWND AWindow, UINT AMsg, WPARAM AWParam, LPARAM ALParam) noexcept {
  if (AMsg == TThread::WmThreadEnde) {
    try {
      reinterpret_cast<TThread*>(ALParam)->RunOnFinished();
    } catch (...) {
      ReportCurrentException();
    }
    return 0;
  }
  return DefWindowProcW(AWindow, AMsg, AWParam, ALParam);
}

// The program file's base name, the title until the program sets its own.
std::wstring ModuleBaseName() {
  wchar_t Path[MAX_PATH]{};
  GetModuleFileNameW(nullptr, Path, MAX_PATH);
  std::wstring Name(Path);
  Name.erase(0, Name.find_last_of(L"\\/:") + 1);
  if (const auto Dot = Name.find_last_of(L'.'); Dot != std::wstring::npos) Name.erase(Dot);
  return Name;
}

HWND CreateHiddenWindow(const std::wstring& ATitle) {
  static const wchar_t ClassName[] = L"Komponenten.Anwendung";
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = HiddenWindowProc;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = ClassName;
  RegisterClassExW(&Class);
  return CreateWindowExW(WS_EX_TOOLWINDOW, ClassName, ATitle.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         Class.hInstance, nullptr);
}

}  // namespace

TApplication* Application = nullptr;

TApplication::TApplication(std::wstring AWindowClass)
    : TComponent(nullptr), FWindowClass(std::move(AWindowClass)), FTitle(ModuleBaseName()) {
  Application = this;
  SetErrorSink({this, &TApplication::HandleException});
}

TApplication::~TApplication() {
  DestroyForms();
  FHandle.reset();
  if (Application == this) {
    Application = nullptr;
    SetErrorSink({});
  }
}

HWND TApplication::Handle() const {
  if (!FHandle) FHandle.reset(CreateHiddenWindow(FMainFormOnTaskBar ? L"" : FTitle));
  return FHandle.get();
}

void TApplication::Initialize() {
  Handle();
  DADOMAT_MESSPUNKT("Anwendungsfenster");
  // The rich-edit control copies to the clipboard through OLE, which needs the thread set up.
  FOleInitialized = SUCCEEDED(OleInitialize(nullptr));
  INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&Controls);
  DADOMAT_MESSPUNKT("OLE und Common Controls");
}

void TApplication::Finalize() noexcept {
  // Leaves what was copied on the clipboard, rendered, before the OLE clipboard goes away.
  if (FOleInitialized) {
    OleFlushClipboard();
    OleUninitialize();
    FOleInitialized = false;
  }
}

void TApplication::SetMainFormOnTaskBar(bool AValue) {
  FMainFormOnTaskBar = AValue;
  SetWindowTextW(Handle(), AValue ? L"" : FTitle.c_str());
}

void TApplication::SetTitle(const std::wstring& ATitle) {
  FTitle = ATitle;
  if (!FMainFormOnTaskBar) SetWindowTextW(Handle(), FTitle.c_str());
}

void TApplication::AddForm(std::unique_ptr<TWinControl> AForm) {
  TWinControl* Form = AForm.get();
  FForms.push_back(std::move(AForm));
  if (!FMainForm) FMainForm = Form;
  Form->AfterConstruction();
}

void TApplication::Run() {
  if (FMainForm) FMainForm->SetVisible(true);
  while (!FTerminated && HandleMessage()) {
  }
  DADOMAT_NAHT("Anwendung.Ende");
}

void TApplication::TerminatedSetzen() noexcept {
  if (FTerminated) return;
  FTerminated = true;
  try {
    OnTerminate(this);
  } catch (...) {
    ReportCurrentException();
  }
}

void TApplication::Terminate() {
  // The flag ends Run after the current message even if a nested loop takes the WM_QUIT for
  // itself; an open menu's loop is ended here, or it would keep the program waiting for keys.
  if (FTerminated) return;
  TerminatedSetzen();
  EndMenu();
  PostQuitMessage(0);
}

bool TApplication::HandleMessage() {
  MSG Message{};
  const BOOL Got = GetMessageW(&Message, nullptr, 0, 0);
  DADOMAT_MESSPUNKT("Nachricht");
  if (Got == 0 || Got == -1) {
    TerminatedSetzen();
    PostQuitMessage(static_cast<int>(Message.wParam));
    return false;
  }
  ProcessMessage(Message);
  return true;
}

void TApplication::ProcessMessages() {
  MSG Message{};
  while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
    if (Message.message == WM_QUIT) {
      TerminatedSetzen();
      PostQuitMessage(static_cast<int>(Message.wParam));
      return;
    }
    ProcessMessage(Message);
  }
}

void TApplication::ProcessMessage(MSG& AMessage) {
  // Keys go to the form's shortcuts and dialog keys before any control sees them.
  if (AMessage.message >= WM_KEYFIRST && AMessage.message <= WM_KEYLAST) {
    HWND Root = GetAncestor(AMessage.hwnd, GA_ROOT);
    if (TWinControl* Form = TWinControl::FindControl(Root)) {
      bool Used = false;
      try {
        Used = Form->PreProcessKey(AMessage);
      } catch (...) {
        ReportCurrentException();
        Used = true;
      }
      if (Used) return;
    }
  }
  TranslateMessage(&AMessage);
  DispatchMessageW(&AMessage);
}

void TApplication::HandleException(const std::exception& AError) noexcept {
  try {
    if (OnException) {
      OnException(this, AError);
      return;
    }
    const std::wstring Text = ErrorBoxText(ExceptionMessage(AError));
    HWND Owner = GetActiveWindow();
    if (!Owner && FMainForm) Owner = FMainForm->Handle();
    // After the close the quit that ended Run still waits in the queue (Run ends by the flag);
    // the box's own loop would take it and close before the user read it. It waits out the box.
    MSG Quit{};
    const bool Beendet = PeekMessageW(&Quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    MessageBoxW(Owner, Text.c_str(), FTitle.c_str(), MB_OK | MB_ICONERROR);
    if (Beendet) PostQuitMessage(static_cast<int>(Quit.wParam));
  } catch (...) {
    MessageBoxW(nullptr, L"Fehler", L"", MB_OK | MB_ICONERROR);
  }
}

void TApplication::DestroyForms() noexcept {
  while (!FForms.empty()) {
    std::unique_ptr<TWinControl> Form = std::move(FForms.back());
    FForms.pop_back();
    if (Form.get() == FMainForm) FMainForm = nullptr;
    try {
      Form->BeforeDestruction();
    } catch (...) {
      ReportCurrentException();
    }
  }
}

int RunProgramBlock(void (*ABlock)()) noexcept {
  try {
    ABlock();
    Application->DestroyForms();
    Application->Finalize();
    return 0;
  } catch (const std::exception& Error) {
    std::wstring Text;
    try {
      Text = ErrorBoxText(ExceptionMessage(Error));
    } catch (...) {
    }
    MessageBoxW(nullptr, Text.c_str(), Application->Title().c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
    std::wstring Text;
    try {
      Text = ErrorBoxText(kUnbekannterFehler);
    } catch (...) {
    }
    MessageBoxW(nullptr, Text.c_str(), Application->Title().c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
  return 1;
}
