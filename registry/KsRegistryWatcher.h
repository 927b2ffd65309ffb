#pragma once
// The running copy's watcher: a thread that takes the requests of the mailbox (KsRegistry.h) and
// turns one into a message to the main window (Anfragen.h).
#include <windows.h>

#include <memory>
#include <string>

#include "komponenten/Thread.h"
#include "registry/KsRegistry.h"

// The watcher sleeps on change notifications of the mailbox; this is the safety net under them:
// an idle watcher looks into the mailbox at least this often.
inline constexpr DWORD kWatcherSafetyPollMilliseconds = 5000;

// Acts on exactly one request of ARequest, the first non-empty field: parameters are sent as
// WM_COPYDATA, set focus and close as their messages (Anfragen.h), all to AAppHandle; with every
// field empty nothing is sent.
void AnswerRequest(HWND AAppHandle, const TRegistrySettings& ARequest);

class TWatchRegistrySettings : public TThread {
public:
  // Drops the stale requests (unless ADropStale is false: a watcher that replaces one of the same
  // copy finds none, only requests that are still waited for), then creates the watcher and lets
  // it run: a request written after Create has returned is acted on. The watcher sleeps until
  // the mailbox changes, Terminate, or its safety poll. From Terminate on it takes nothing: a
  // request that lands then stays in the mailbox for the start that wrote it to find untaken;
  // one taken before is still answered. AOnTerminate becomes the thread's OnTerminate before it
  // starts.
  static std::unique_ptr<TWatchRegistrySettings> Create(HWND AAppHandle, const std::wstring& AAppName,
                                                        TNotifyEvent AOnTerminate = {}, bool ADropStale = true);
  ~TWatchRegistrySettings() override = default;

  // What the watcher has taken and not answered yet: all fields empty unless it ended between a
  // take and its answer, by an exception. Read only once it has ended (in OnTerminate or after
  // WaitFor).
  const TRegistrySettings& Taken() const noexcept { return FTaken; }

protected:
  TWatchRegistrySettings(HWND AAppHandle, const std::wstring& AAppName);
  void Execute() override;

private:
  const HWND FAppHandle;
  const std::wstring FAppName;
  TRegistrySettings FTaken;
};
