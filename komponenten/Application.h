#pragma once
// TApplication: the one application object with its hidden top-level window, the forms it owns,
// the message loop, and the error box that every exception from an event ends in.
#include "komponenten/Component.h"
#include "komponenten/Control.h"
#include "komponenten/Handles.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class TForm;

class TApplication : public TComponent {
public:
  // One at a time: the constructor makes it the one Application points to. AWindowClass is the
  // window class of its forms, by which other programs find them: the program names it, the
  // layer names none.
  explicit TApplication(std::wstring AWindowClass);
  ~TApplication() override;

  // The hidden window, made on first need (Initialize, or a form that asks for its owner): a
  // second start never needs it.
  HWND Handle() const;

  void Initialize();
  // Undoes Initialize once the forms are gone.
  void Finalize() noexcept;
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  // Once set, the hidden window has an empty title; the main form carries title and taskbar
  // button itself.
  void SetMainFormOnTaskBar(bool AValue);
  const std::wstring& Title() const { return FTitle; }
  const std::wstring& WindowClass() const { return FWindowClass; }
  void SetTitle(const std::wstring& ATitle);

  // The first form created is the main form. The reference is set before OnCreate runs.
  template <class T>
  void CreateForm(T*& AReference) {
    auto Form = std::make_unique<T>(this);
    AReference = Form.get();
    AddForm(std::move(Form));
  }
  TForm* MainForm() const { return FMainForm ? FMainForm->AsForm() : nullptr; }

  // Shows the main form and handles messages until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Run once, on the main thread, the moment the application is told to end: by Terminate (which
  // the main form's close calls) or by a WM_QUIT its loop takes. Run has not returned yet, and
  // the forms still stand. An exception it raises goes to the error box; the end goes on. (A
  // thread's end, not its Terminate, is TThread::OnFinished.)
  TNotifyEvent OnTerminate;
  // Waits for and handles one message; false when it was WM_QUIT (which is posted again, so an
  // outer loop sees it too).
  bool HandleMessage();
  // Handles every message that is waiting, then returns.
  void ProcessMessages();

  // The error box: error icon, one OK, the title as caption, a full stop added unless the text
  // already ends in "." or a character with a lower code. With OnException set, that handler
  // gets the error instead. The application is the layer's error sink while it exists, so a
  // frame's catch (...) reaches it through ReportCurrentException (komponenten/Component.h).
  void HandleException(const std::exception& AError) noexcept;
  TEvent<TObject*, const std::exception&> OnException;

  // Runs OnDestroy of every form, newest first, and frees them.
  void DestroyForms() noexcept;

private:
  void AddForm(std::unique_ptr<TWinControl> AForm);
  // Sets Terminated; tells OnTerminate the first time. What Terminate and a WM_QUIT the loop
  // takes have in common.
  void TerminatedSetzen() noexcept;
  void ProcessMessage(MSG& AMessage);

  mutable UniqueHwnd FHandle;
  std::wstring FWindowClass;
  std::wstring FTitle;
  bool FMainFormOnTaskBar = false;
  bool FTerminated = false;
  bool FOleInitialized = false;
  TWinControl* FMainForm = nullptr;
  std::vector<std::unique_ptr<TWinControl>> FForms;
};

// The application object while one exists, else null.
extern TApplication* Application;

// Runs a program block: an exception that leaves it is shown in a message box by the
// last-chance handler and the exit code is 1; otherwise the forms are destroyed and it is 0.
int RunProgramBlock(void (*ABlock)()) noexcept;
