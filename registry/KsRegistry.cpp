#include "registry/KsRegistry.h"

#include <shellapi.h>

#include <vector>

#include "komponenten/Nachgeladen.h"
#include "komponenten/Registry.h"
#include "registry/KsRegistryText.h"

TRegistrySettings TRegistrySettings::SetData(const std::wstring& AParameters,
                                             const std::wstring& ASetFocus,
                                             const std::wstring& AClose) {
  Parameters = AParameters;
  SetFocus = ASetFocus;
  Close = AClose;
  return *this;
}

TRegistrySettings TRegistrySettings::rsParameters(const std::wstring& AParameters) {
  return TRegistrySettings{}.SetData(JoinParameters(AParameters), L"", L"");
}

TRegistrySettings TRegistrySettings::rsSetFocus(const std::wstring& ASetFocus) {
  return TRegistrySettings{}.SetData(L"", ASetFocus.empty() ? L"1" : ASetFocus, L"");
}

TRegistrySettings TRegistrySettings::rsClose(const std::wstring& AClose) {
  return TRegistrySettings{}.SetData(L"", L"", AClose.empty() ? L"1" : AClose);
}

std::wstring JoinParameters(const std::wstring& AText) {
  if (!AText.empty()) return AText;
  std::vector<std::wstring> Params;
  int Count = 0;
  if (LPWSTR* Args = nachgeladen::CommandLineToArgvW(GetCommandLineW(), &Count)) {
    for (int i = 1; i < Count; ++i) Params.emplace_back(Args[i]);
    LocalFree(Args);
  }
  return registry::JoinParameterList(L"", Params);
}

bool SendParameters(HWND AWnd, const std::wstring& AText) {
  const std::wstring Text = registry::Trim(JoinParameters(AText));
  if (Text.empty()) return true;
  COPYDATASTRUCT Data{};
  Data.dwData = 0;
  Data.cbData = static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t));
  Data.lpData = const_cast<wchar_t*>(Text.c_str());
  return SendMessageW(AWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&Data)) == 0;
}

std::wstring MailboxLockName(const std::wstring& AKey) {
  std::wstring Name = L"DadomatPostfach:" + AKey;
  for (wchar_t& C : Name)
    if (C == L'\\') C = L'/';  // a backslash would name a namespace
  return Name;
}

namespace {

// The mailbox's values in the order they are written and taken, and the field each carries.
struct TPostfachWert {
  const wchar_t* Name;
  std::wstring TRegistrySettings::*Field;
};
constexpr TPostfachWert kPostfachWerte[] = {
    {kValueParameters, &TRegistrySettings::Parameters},
    {kValueSetFocus, &TRegistrySettings::SetFocus},
    {kValueClose, &TRegistrySettings::Close},
};

constexpr DWORD kLockMilliseconds = 2000;
constexpr DWORD kFollowMilliseconds = 1000;
constexpr DWORD kFollowStep = 5;

// The mailbox's lock: a named mutex, held for the registry calls of one write or one take.
// A holder that dies leaves it abandoned, which hands it on like a release.
class TPostfachSperre {
public:
  explicit TPostfachSperre(const std::wstring& AKey) {
    FMutex.reset(CreateMutexW(nullptr, FALSE, MailboxLockName(AKey).c_str()));
    if (!FMutex) return;
    const DWORD Result = WaitForSingleObject(FMutex.get(), kLockMilliseconds);
    FHeld = Result == WAIT_OBJECT_0 || Result == WAIT_ABANDONED;
  }
  ~TPostfachSperre() {
    if (FHeld) ReleaseMutex(FMutex.get());
  }
  TPostfachSperre(const TPostfachSperre&) = delete;
  TPostfachSperre& operator=(const TPostfachSperre&) = delete;
  bool Held() const noexcept { return FHeld; }

private:
  UniqueKernelHandle FMutex;
  bool FHeld = false;
};

// Whether the value AName still holds AText in mailbox AKey. Under the lock a take deletes the
// key only after reading it, so a missing key, a missing value and another text (another
// writer's request of the same kind, which is one request with ours) all mean taken.
bool StillPending(const std::wstring& AKey, const wchar_t* AName, const std::wstring& AText) {
  // Room for our text, its null and one unit more, so a longer text never reads as ours.
  std::wstring Text(AText.size() + 2, L'\0');
  DWORD Bytes = static_cast<DWORD>(Text.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, AKey.c_str(), AName, RRF_RT_REG_SZ, nullptr, Text.data(),
                   &Bytes) != ERROR_SUCCESS) {
    return false;
  }
  Text.resize(Bytes / sizeof(wchar_t));
  while (!Text.empty() && Text.back() == L'\0') Text.pop_back();
  return Text == AText;
}

}  // namespace

bool WriteRegistrySettings(const std::wstring& AKey, const TRegistrySettings& ASettings) {
  if (ASettings.Parameters.empty() && ASettings.SetFocus.empty() && ASettings.Close.empty()) return true;
  try {
    const TPostfachSperre Sperre(AKey);
    if (!Sperre.Held()) return false;
    TRegistry Reg(KEY_ALL_ACCESS);
    Reg.RootKey = HKEY_CURRENT_USER;
    if (!Reg.OpenKey(AKey, true)) return false;
    for (const auto& [Name, Field] : kPostfachWerte) {
      if (!(ASettings.*Field).empty()) Reg.WriteString(Name, ASettings.*Field);
    }
  } catch (...) {
    return false;
  }
  // Followed until taken, so that the same writer's next request of this kind does not land on
  // this one while it is still pending, where the two would be taken as one.
  const ULONGLONG End = GetTickCount64() + kFollowMilliseconds;
  for (const auto& [Name, Field] : kPostfachWerte) {
    const std::wstring& Text = ASettings.*Field;
    while (!Text.empty() && StillPending(AKey, Name, Text) && GetTickCount64() < End) Sleep(kFollowStep);
  }
  return true;
}

bool TakeRegistrySettings(const std::wstring& AKey, TRegistrySettings& ASettings) {
  ASettings.SetData(L"", L"", L"");
  bool Found = false;
  try {
    // The usual case, no mailbox, costs one look and no lock.
    TRegistry Look(KEY_READ);
    Look.RootKey = HKEY_CURRENT_USER;
    if (!Look.KeyExists(L"\\" + AKey)) return false;
    // Without the lock a write could land between the look for remaining values and the
    // deletion of the key, and go with it unread; the next cycle tries again.
    const TPostfachSperre Sperre(AKey);
    if (!Sperre.Held()) return false;
    TRegistry Reg(KEY_ALL_ACCESS);
    Reg.RootKey = HKEY_CURRENT_USER;
    if (!Reg.OpenKey(AKey, false)) return false;
    for (const auto& [Name, Field] : kPostfachWerte) {
      if (!Reg.ValueExists(Name)) continue;
      ASettings.*Field = Reg.ReadString(Name);
      Reg.DeleteValue(Name);
      Found = true;
    }
    if (Reg.GetValueNames().empty()) {
      Reg.CloseKey();
      Reg.DeleteKey(L"\\" + AKey);
    }
  } catch (...) {
    return false;
  }
  return Found;
}

namespace {

// While a notification could not be registered, the watcher looks this often, and tries again.
constexpr DWORD kRetryMilliseconds = 100;
// A writer without the lock creates the key and then writes its value; a take woken by the
// creation and quicker than the write would find the key empty and delete it under the value.
// So a take woken by the key's creation waits for the first value, at most this long.
constexpr DWORD kSettleMilliseconds = 10;

// Change notifications for one mailbox: on the key that holds it (a subkey created or deleted
// there, so the mailbox's creation) and on the mailbox key itself while it exists (its values).
// A notification fires once; Arm registers again what has fired, and what could not be
// registered before, and must come before a take, so that a change made after the take's look
// wakes the next wait. With everything registered an idle wait sleeps for the safety poll;
// while something is not, it ends after kRetryMilliseconds, so that the next arming tries again
// soon and the mailbox is looked at meanwhile.
class TPostfachWache {
public:
  explicit TPostfachWache(const std::wstring& AKey) : FKeyName(AKey) {
    const auto Slash = AKey.find_last_of(L'\\');
    const std::wstring Parent = Slash == std::wstring::npos ? L"" : AKey.substr(0, Slash);
    HKEY Key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Parent.empty() ? nullptr : Parent.c_str(), 0, KEY_NOTIFY,
                      &Key) == ERROR_SUCCESS) {
      FParent.reset(Key);
    }
    FParentChanged.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    FKeyChanged.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  }

  // Costs nothing when everything is registered: an idle poll makes no registry call here.
  void Arm() {
    if (FParent && FParentChanged && !FParentArmed) {
      ResetEvent(FParentChanged.get());
      FParentArmed = RegNotifyChangeKeyValue(FParent.get(), FALSE, REG_NOTIFY_CHANGE_NAME,
                                             FParentChanged.get(), TRUE) == ERROR_SUCCESS;
    }
    if (!FKeyChanged || FKeyArmed || !FKeyMayExist) return;
    // The mailbox key comes and goes; a handle of a deleted key would never fire again.
    FKey.reset();
    ResetEvent(FKeyChanged.get());
    HKEY Key = nullptr;
    const LSTATUS Open =
        RegOpenKeyExW(HKEY_CURRENT_USER, FKeyName.c_str(), 0, KEY_NOTIFY | KEY_QUERY_VALUE, &Key);
    if (Open != ERROR_SUCCESS) {
      // Missing, the idle state: its creation is the parent's notification to tell.
      if (Open == ERROR_FILE_NOT_FOUND && FParentArmed) FKeyMayExist = false;
      return;
    }
    FKey.reset(Key);
    FKeyArmed = RegNotifyChangeKeyValue(Key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, FKeyChanged.get(),
                                        TRUE) == ERROR_SUCCESS;
    if (!FKeyArmed) FKey.reset();
  }

  // Until a change, AStop, or the poll's time; a change that created the mailbox key also until
  // its first value is there (or kSettleMilliseconds).
  void Wait(HANDLE AStop) {
    HANDLE Handles[3] = {AStop};
    DWORD Count = 1;
    if (FParentArmed) Handles[Count++] = FParentChanged.get();
    if (FKeyArmed) Handles[Count++] = FKeyChanged.get();
    const bool Complete = (!FParent || FParentArmed) && (FKeyArmed || !FKeyMayExist);
    const DWORD Timeout = Complete ? kWatcherSafetyPollMilliseconds : kRetryMilliseconds;
    const DWORD Result = WaitForMultipleObjects(Count, Handles, FALSE, Timeout);
    if (Result <= WAIT_OBJECT_0 || Result >= WAIT_OBJECT_0 + Count) return;
    if (Handles[Result - WAIT_OBJECT_0] == FKeyChanged.get()) {
      FKeyArmed = false;
      return;
    }
    // The mailbox key came or went.
    FParentArmed = false;
    FKeyArmed = false;
    FKeyMayExist = true;
    Arm();
    // A value written between the creation and the arming above fires nothing: hence the look.
    if (FKeyArmed && !HasValues()) {
      const HANDLE Settle[2] = {AStop, FKeyChanged.get()};
      const DWORD Settled = WaitForMultipleObjects(2, Settle, FALSE, kSettleMilliseconds);
      if (Settled == WAIT_OBJECT_0 + 1) FKeyArmed = false;
    }
  }

private:
  bool HasValues() const {
    DWORD Values = 0;
    return RegQueryInfoKeyW(FKey.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &Values,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           Values > 0;
  }

  const std::wstring FKeyName;
  UniqueHkey FParent;
  UniqueHkey FKey;
  UniqueKernelHandle FParentChanged;
  UniqueKernelHandle FKeyChanged;
  bool FParentArmed = false;
  bool FKeyArmed = false;
  // False only while the key is known to be missing and the parent's notification is armed.
  bool FKeyMayExist = true;
};

}  // namespace

TWatchRegistrySettings::TWatchRegistrySettings(HWND AAppHandle, const std::wstring& AAppName)
    : FAppHandle(AAppHandle), FAppName(AAppName) {}

std::unique_ptr<TWatchRegistrySettings> TWatchRegistrySettings::Create(HWND AAppHandle,
                                                                       const std::wstring& AAppName) {
  std::unique_ptr<TWatchRegistrySettings> Watcher(new TWatchRegistrySettings(AAppHandle, AAppName));
  // Requests left from before this copy started are stale: dropped unanswered, here rather than
  // on the new thread, so that they are gone when Create returns without waiting for the
  // thread to run. A second start that sees the main window may then write.
  TRegistrySettings Stale;
  TakeRegistrySettings(AAppName, Stale);
  Watcher->Start();
  return Watcher;
}

void TWatchRegistrySettings::Execute() {
  TPostfachWache Wache(FAppName);
  TRegistrySettings R;
  for (;;) {
    // Armed before each look: what is written after it wakes the next wait.
    Wache.Arm();
    if (TakeRegistrySettings(FAppName, R)) {
      if (!R.Parameters.empty()) {
        SendParameters(FAppHandle, R.Parameters);
      } else if (!R.SetFocus.empty()) {
        SendMessageW(FAppHandle, WM_PROGRAMSETFOCUS, 0, 0);
      } else if (!R.Close.empty()) {
        SendMessageW(FAppHandle, WM_PROGRAMCLOSE, 0, 0);
      }
    }
    // The take above also ran when the wait was ended by Terminate: a request in flight is
    // answered.
    if (Terminated()) return;
    Wache.Wait(TerminateEvent());
  }
}
