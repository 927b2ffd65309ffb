#pragma once
// TThread: a worker thread whose work is the derived class's Execute.
//
// The OS thread is created suspended in the constructor, so a thread that cannot be created
// raises there; Start lets it run once the derived object is complete. The owner stops it with
// Terminate and WaitFor before destroying it: the destructor waits too, but by then the derived
// part is gone, so that is only a last resort. An exception that leaves Execute ends the thread
// and is kept in FatalException; it never crosses the thread procedure. OnFinished tells the
// thread that started it, inside the application's error frame, so that such an exception is
// seen where the error box lives. Terminate only asks the thread to end (as the application's
// Terminate asks the program); that it has ended is Finished and OnFinished.
#include <windows.h>

#include "komponenten/Component.h"
#include "komponenten/Handles.h"

#include <atomic>
#include <exception>


class TThread : public TObject {
public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  ~TThread() override;

  void Start();
  // Sets the flag and the terminate event, so an Execute that waits on that event wakes at once.
  void Terminate() noexcept;
  bool Terminated() const noexcept { return FTerminated.load(); }
  bool Finished() const noexcept { return FFinished.load(); }

  // Waits for Execute to end. Messages other threads send to this thread's windows are handled
  // while it waits, so a worker inside SendMessageW to those windows cannot lock the two.
  void WaitFor();

  HANDLE Handle() const noexcept { return FHandle.get(); }
  // Signalled by Terminate and never reset: an Execute that sleeps waits on it, not on a timer.
  HANDLE TerminateEvent() const noexcept { return FTerminateEvent.get(); }
  std::exception_ptr FatalException() const { return FFatalException; }

  // Run once Execute has ended, however it ended, on the thread that called Start (the
  // application's, which owns its hidden window), while the worker waits in a sent message: the
  // object is still whole then. An exception it raises goes to the application's error box.
  // Without an application object it is not run. Set before Start.
  TNotifyEvent OnFinished;
  // The message by which the worker asks the application's hidden window to run OnFinished;
  // lParam is the thread.
  static constexpr UINT WmThreadEnde = WM_APP + 0x31;
  void RunOnFinished() { OnFinished(this); }

protected:
  TThread();
  virtual void Execute() = 0;

private:
  static DWORD WINAPI ThreadProc(void* AThread) noexcept;

  UniqueKernelHandle FHandle;
  UniqueKernelHandle FTerminateEvent;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  bool FStarted = false;
  // Set only when the thread is resumed without ever having been started, to end it unrun.
  std::atomic<bool> FSkipExecute{false};
  std::exception_ptr FFatalException;
  HWND FMeldeFenster = nullptr;
};
