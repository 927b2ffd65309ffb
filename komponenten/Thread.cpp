#include "komponenten/Thread.h"

#include "komponenten/Application.h"
#include "komponenten/Component.h"
#include "komponenten/SystemError.h"

#include <string>

TThread::TThread() : FTerminateEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!FTerminateEvent) {
    const DWORD Error = GetLastError();
    throw Exception(L"Fehler beim Erzeugen des Threads: " + SystemErrorText(Error));
  }
  FHandle.reset(CreateThread(nullptr, 0, &TThread::ThreadProc, this, CREATE_SUSPENDED, nullptr));
  if (!FHandle) {
    const DWORD Error = GetLastError();
    throw Exception(L"Fehler beim Erzeugen des Threads: " + SystemErrorText(Error));
  }
}

TThread::~TThread() {
  if (!FFinished.load()) {
    Terminate();
    if (!FStarted) FSkipExecute.store(true);
    ResumeThread(FHandle.get());
    WaitFor();
  }
}

void TThread::Terminate() noexcept {
  FTerminated.store(true);
  SetEvent(FTerminateEvent.get());
}

void TThread::Start() {
  if (FStarted) return;
  FStarted = true;
  // Taken here, on the starting thread: the hidden window is made on first need, and it must
  // belong to the thread that runs the loop.
  if (OnFinished && Application) FMeldeFenster = Application->Handle();
  ResumeThread(FHandle.get());
}

DWORD WINAPI TThread::ThreadProc(void* AThread) noexcept {
  auto* Self = static_cast<TThread*>(AThread);
  if (!Self->FSkipExecute.load()) {
    try {
      Self->Execute();
    } catch (...) {
      Self->FFatalException = std::current_exception();
    }
    // Sent, not posted: the owner frees the object only after WaitFor, which handles this
    // message, so the object outlives it.
    if (Self->FMeldeFenster) SendMessageW(Self->FMeldeFenster, WmThreadEnde, 0, reinterpret_cast<LPARAM>(Self));
  }
  Self->FFinished.store(true);
  return 0;
}

void TThread::WaitFor() {
  if (!FStarted && !FSkipExecute.load()) return;  // never started: nothing will ever end
  const HANDLE Thread = FHandle.get();
  for (;;) {
    const DWORD Result = MsgWaitForMultipleObjects(1, &Thread, FALSE, INFINITE, QS_SENDMESSAGE);
    if (Result == WAIT_OBJECT_0) return;
    if (Result != WAIT_OBJECT_0 + 1) {
      WaitForSingleObject(Thread, INFINITE);
      return;
    }
    // Peeking runs the pending sent messages; posted ones stay queued for the message loop.
    MSG Msg;
    PeekMessageW(&Msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}
