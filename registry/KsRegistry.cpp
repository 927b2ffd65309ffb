#include "registry/KsRegistry.h"

#include <shellapi.h>

#include <vector>

#include "komponenten/Nachgeladen.h"
#include "komponenten/Naht.h"
#include "komponenten/Registry.h"
#include "registry/KsRegistryText.h"
#include "utils/Identitaet.h"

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
// A holder that dies leaves it abandoned, which hands it on like a release. A lock this user may
// not open was made by a copy running as administrator, which holds it: it is waited for like
// any other, within the same bound, by asking for it again until that copy's few calls are over
// and the name is free.
class TPostfachSperre {
public:
  explicit TPostfachSperre(const std::wstring& AKey) {
    const std::wstring Name = PostfachSperrName(AKey);
    const ULONGLONG Ende = GetTickCount64() + kLockMilliseconds;
    for (;;) {
      FMutex.reset(CreateMutexW(nullptr, FALSE, Name.c_str()));
      if (FMutex || GetLastError() != ERROR_ACCESS_DENIED || GetTickCount64() >= Ende) break;
      Sleep(kFollowStep);
    }
    if (!FMutex) return;
    const ULONGLONG Jetzt = GetTickCount64();
    const DWORD Result = WaitForSingleObject(FMutex.get(), Jetzt < Ende ? static_cast<DWORD>(Ende - Jetzt) : 0);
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
  DADOMAT_NAHT("Postfach.Geschrieben");
  // Followed until taken, so that the same writer's next request of this kind does not land on
  // this one while it is still pending, where the two would be taken as one.
  const ULONGLONG End = GetTickCount64() + kFollowMilliseconds;
  for (const auto& [Name, Field] : kPostfachWerte) {
    const std::wstring& Text = ASettings.*Field;
    while (!Text.empty() && StillPending(AKey, Name, Text) && GetTickCount64() < End) Sleep(kFollowStep);
  }
  return true;
}

bool RegistrySettingsPending(const std::wstring& AKey, const TRegistrySettings& ASettings) {
  for (const auto& [Name, Field] : kPostfachWerte) {
    const std::wstring& Text = ASettings.*Field;
    if (!Text.empty() && StillPending(AKey, Name, Text)) return true;
  }
  return false;
}

bool TakeRegistrySettings(const std::wstring& AKey, TRegistrySettings& ASettings, HANDLE AStop) {
  ASettings.SetData(L"", L"", L"");
  bool Found = false;
  try {
    // The usual case, no mailbox, costs one look and no lock.
    TRegistry Look(KEY_READ);
    Look.RootKey = HKEY_CURRENT_USER;
    if (!Look.KeyExists(L"\\" + AKey)) return false;
    DADOMAT_NAHT("Postfach.Nehmen");
    // Without the lock a write could land between the look for remaining values and the
    // deletion of the key, and go with it unread; the next cycle tries again.
    const TPostfachSperre Sperre(AKey);
    if (!Sperre.Held()) return false;
    DADOMAT_NAHT("Postfach.Gesperrt");
    // Looked at only now: a close that began while the take waited for the lock, or had just
    // got it, leaves the request to its writer.
    if (AStop && WaitForSingleObject(AStop, 0) == WAIT_OBJECT_0) return false;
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
