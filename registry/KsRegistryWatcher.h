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

// What a new watcher does with the requests it finds in the mailbox before it runs: a copy's
// first watcher drops them unanswered, as left from before the copy started; one that replaces a
// watcher of the same copy finds no stale ones, only requests whose writers still wait, and
// answers them.
enum class TAlteAnfragen { Verwerfen, Beantworten };

class TWatchRegistrySettings : public TThread {
public:
  // Deals with the requests already there as AAlte says, then creates the watcher and lets it
  // run: a request written after Create has returned is acted on. The watcher sleeps until the
  // mailbox changes, Terminate, or its safety poll. From Terminate on it takes nothing: a
  // request that lands then, or lies there untaken, stays in the mailbox for the start that
  // wrote it to find untaken; one taken before is still answered. AOnFinished becomes the
  // thread's OnFinished before it starts.
  static std::unique_ptr<TWatchRegistrySettings> Create(HWND AAppHandle, const std::wstring& AAppName,
                                                        TNotifyEvent AOnFinished = {},
                                                        TAlteAnfragen AAlte = TAlteAnfragen::Verwerfen);
  ~TWatchRegistrySettings() override = default;

  // What the watcher has taken and not answered yet: all fields empty unless it ended between a
  // take and its answer, by an exception. Read only once it has ended (in OnFinished or after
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
