#pragma once
// The request mailbox between a second start and the running copy: a key directly under
// HKEY_CURRENT_USER holding up to three text values, and the watcher thread that takes them
// and turns one into a message to the main window.
//
// A writer and a take hold the mailbox's lock, a named mutex per mailbox ("DadomatPostfach:" and
// the mailbox's name, a backslash in it written as "/"; any writer may hold it), for the few
// registry calls they make, so a take never deletes the emptied key while a write is half done:
// every write lands either wholly before a take, which reads it, or wholly after it, which
// leaves it pending in a key of its own. The take that empties the key deletes it at once.
#include <windows.h>

#include <memory>
#include <string>

#include "komponenten/Handles.h"
#include "registry/Anfragen.h"
#include "komponenten/Thread.h"

inline constexpr wchar_t kValueParameters[] = L"ProgramParameters";
inline constexpr wchar_t kValueSetFocus[] = L"ProgramSetFocus";
inline constexpr wchar_t kValueClose[] = L"ProgramClose";

// One set of requests; an empty field means no request of that kind.
struct TRegistrySettings {
  std::wstring Parameters;
  std::wstring SetFocus;
  std::wstring Close;

  TRegistrySettings SetData(const std::wstring& AParameters, const std::wstring& ASetFocus,
                            const std::wstring& AClose);
  static TRegistrySettings rsParameters(const std::wstring& AParameters);
  static TRegistrySettings rsSetFocus(const std::wstring& ASetFocus);
  static TRegistrySettings rsClose(const std::wstring& AClose);
};

// AText, or this program's own command-line parameters joined with "|" when AText is empty.
std::wstring JoinParameters(const std::wstring& AText);

// Sends the joined parameters as WM_COPYDATA; true when there was nothing to send or the
// window answered 0.
bool SendParameters(HWND AWnd, const std::wstring& AText);

// The name of the named mutex that locks mailbox AKey.
std::wstring MailboxLockName(const std::wstring& AKey);

// Writes the non-empty fields into the mailbox AKey under its lock and follows them until they
// are taken, or for about a second when nobody takes them (they stay pending then). False when
// the key cannot be written or the lock is held by someone else for seconds.
bool WriteRegistrySettings(const std::wstring& AKey, const TRegistrySettings& ASettings);

// Moves the pending requests of mailbox AKey into ASettings; true when one of the three values
// was there, even empty. Never raises.
bool TakeRegistrySettings(const std::wstring& AKey, TRegistrySettings& ASettings);

// The watcher sleeps on change notifications of the mailbox; this is the safety net under them:
// an idle watcher looks into the mailbox at least this often.
inline constexpr DWORD kWatcherSafetyPollMilliseconds = 5000;

class TWatchRegistrySettings : public TThread {
public:
  // Drops the stale requests, then creates the watcher and lets it run: a request written after
  // Create has returned is acted on. The watcher sleeps until the mailbox changes, Terminate,
  // or its safety poll.
  static std::unique_ptr<TWatchRegistrySettings> Create(HWND AAppHandle, const std::wstring& AAppName);
  ~TWatchRegistrySettings() override = default;

protected:
  TWatchRegistrySettings(HWND AAppHandle, const std::wstring& AAppName);
  void Execute() override;

private:
  const HWND FAppHandle;
  const std::wstring FAppName;
};
