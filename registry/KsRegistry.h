#pragma once
// The request mailbox between a second start and the running copy: a key directly under
// HKEY_CURRENT_USER holding up to three text values, written by a second start and taken by
// the running copy's watcher (KsRegistryWatcher.h).
//
// A writer and a take hold the mailbox's lock, a named mutex per mailbox (PostfachSperrName of
// utils/Identitaet.h; any writer may hold it), for the few registry calls they make, so a take
// never deletes the emptied key while a write is half done: every write lands either wholly
// before a take, which reads it, or wholly after it, which leaves it pending in a key of its own.
// The take that empties the key deletes it at once.
#include <windows.h>

#include <string>

#include "komponenten/Handles.h"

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

// Writes the non-empty fields into the mailbox AKey under its lock and follows them until they
// are taken, or for about a second when nobody takes them (they stay pending then). False when
// the key cannot be written or the lock is held by someone else for seconds.
bool WriteRegistrySettings(const std::wstring& AKey, const TRegistrySettings& ASettings);

// Whether a request of ASettings still lies untaken in mailbox AKey: one of its non-empty fields
// still holds its text there.
bool RegistrySettingsPending(const std::wstring& AKey, const TRegistrySettings& ASettings);

// Moves the pending requests of mailbox AKey into ASettings; true when one of the three values
// was there, even empty. With AStop signalled when the take holds the lock, it takes nothing and
// is false. Never raises.
bool TakeRegistrySettings(const std::wstring& AKey, TRegistrySettings& ASettings, HANDLE AStop = nullptr);
