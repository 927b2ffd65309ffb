#pragma once
// TThread: a worker thread whose work is the derived class's Execute.
//
// The OS thread is created suspended in the constructor, so a thread that cannot be created
// raises there; Start lets it run once the derived object is complete. The owner stops it with
// Terminate and WaitFor before destroying it: the destructor waits too, but by then the derived
// part is gone, so that is only a last resort. An exception that leaves Execute ends the thread
// and is kept in FatalException; it never crosses the thread procedure.
#include <windows.h>

#include <atomic>
#include <exception>

#include "komponenten/Handles.h"

class TThread {
public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  virtual ~TThread();

  void Start();
  void Terminate() noexcept { FTerminated.store(true); }
  bool Terminated() const noexcept { return FTerminated.load(); }
  bool Finished() const noexcept { return FFinished.load(); }

  // Waits for Execute to end. Messages other threads send to this thread's windows are handled
  // while it waits, so a worker inside SendMessageW to those windows cannot lock the two.
  void WaitFor();

  HANDLE Handle() const noexcept { return FHandle.get(); }
  std::exception_ptr FatalException() const { return FFatalException; }

protected:
  TThread();
  virtual void Execute() = 0;

private:
  static DWORD WINAPI ThreadProc(void* AThread) noexcept;

  UniqueKernelHandle FHandle;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  bool FStarted = false;
  // Set only when the thread is resumed without ever having been started, to end it unrun.
  std::atomic<bool> FSkipExecute{false};
  std::exception_ptr FFatalException;
};
