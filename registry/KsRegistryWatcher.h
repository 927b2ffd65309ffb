#pragma once
// The running copy's watcher: a thread that takes the requests of the mailbox (KsRegistry.h) and
// turns one into a message to the main window (Anfragen.h).
#include <windows.h>

#include <memory>
#include <string>

#include "komponenten/Thread.h"

// The watcher sleeps on change notifications of the mailbox; this is the safety net under them:
// an idle watcher looks into the mailbox at least this often.
inline constexpr DWORD kWatcherSafetyPollMilliseconds = 5000;

class TWatchRegistrySettings : public TThread {
public:
  // Drops the stale requests, then creates the watcher and lets it run: a request written after
  // Create has returned is acted on. The watcher sleeps until the mailbox changes, Terminate,
  // or its safety poll. From Terminate on it takes nothing: a request that lands then stays in
  // the mailbox for the start that wrote it to find untaken; one taken before is still answered.
  // AOnTerminate becomes the thread's OnTerminate before it starts.
  static std::unique_ptr<TWatchRegistrySettings> Create(HWND AAppHandle, const std::wstring& AAppName,
                                                        TNotifyEvent AOnTerminate = {});
  ~TWatchRegistrySettings() override = default;

protected:
  TWatchRegistrySettings(HWND AAppHandle, const std::wstring& AAppName);
  void Execute() override;

private:
  const HWND FAppHandle;
  const std::wstring FAppName;
};
