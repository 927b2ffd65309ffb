#include "registry/KsRegistryWatcher.h"

#include "komponenten/Handles.h"
#include "komponenten/Naht.h"
#include "registry/Anfragen.h"
#include "registry/KsRegistry.h"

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

void AnswerRequest(HWND AAppHandle, const TRegistrySettings& ARequest) {
  if (!ARequest.Parameters.empty()) {
    SendParameters(AAppHandle, ARequest.Parameters);
  } else if (!ARequest.SetFocus.empty()) {
    SendMessageW(AAppHandle, WM_PROGRAMSETFOCUS, 0, 0);
  } else if (!ARequest.Close.empty()) {
    SendMessageW(AAppHandle, WM_PROGRAMCLOSE, 0, 0);
  }
}

TWatchRegistrySettings::TWatchRegistrySettings(HWND AAppHandle, const std::wstring& AAppName)
    : FAppHandle(AAppHandle), FAppName(AAppName) {}

std::unique_ptr<TWatchRegistrySettings> TWatchRegistrySettings::Create(HWND AAppHandle, const std::wstring& AAppName,
                                                                       TNotifyEvent AOnFinished, TAlteAnfragen AAlte) {
  DADOMAT_NAHT("Waechter.Anlegen");
  std::unique_ptr<TWatchRegistrySettings> Watcher(new TWatchRegistrySettings(AAppHandle, AAppName));
  Watcher->OnFinished = std::move(AOnFinished);
  // Requests left from before this copy started are stale: dropped unanswered, here rather than
  // on the new thread, so that they are gone when Create returns without waiting for the
  // thread to run. A second start that sees the main window may then write.
  if (AAlte == TAlteAnfragen::Verwerfen) {
    TRegistrySettings Stale;
    TakeRegistrySettings(AAppName, Stale);
  }
  Watcher->Start();
  return Watcher;
}

void TWatchRegistrySettings::Execute() {
  TPostfachWache Wache(FAppName);
  for (;;) {
    // Armed before each look: what is written after it wakes the next wait.
    Wache.Arm();
    DADOMAT_NAHT("Waechter.Runde");
    // A copy whose close has begun leaves new requests where they are: a start that wrote one
    // then must see it untaken, wait for the guard and become the first copy, not count as
    // handed over to a copy that is about to end. The take looks at the stop under the mailbox's
    // lock, so a request is either taken before the close began, and answered, or left in the
    // mailbox: written after the close began, or written before and not taken by then.
    if (Terminated()) return;
    // Kept in the object until answered: should the watcher die before, its owner answers.
    if (TakeRegistrySettings(FAppName, FTaken, TerminateEvent())) {
      DADOMAT_NAHT("Waechter.Genommen");
      // Taken before the close began: answered, also when the close has begun meanwhile.
      AnswerRequest(FAppHandle, FTaken);
    }
    FTaken.SetData(L"", L"", L"");
    // After Terminate the wait returns at once, and the loop ends at its top.
    Wache.Wait(TerminateEvent());
  }
}
