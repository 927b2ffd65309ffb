#include "registry/KsRegistry.h"

#include <shellapi.h>

#include <vector>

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
  if (LPWSTR* Args = CommandLineToArgvW(GetCommandLineW(), &Count)) {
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

struct TPendingValue {
  const wchar_t* Name;
  std::wstring Text;
  bool Resolved = false;
};

enum class TFollow { Resolved, KeyVanished, NobodyTook };

// What happened to a value this writer put into the key it still holds open.
enum class TValueFate { Pending, Gone, Replaced, KeyVanished };

TValueFate FateOf(HKEY AKey, const TPendingValue& AValue) {
  // Room for our text, its null and one unit more, so a longer text never reads as ours.
  std::wstring Text(AValue.Text.size() + 2, L'\0');
  DWORD Bytes = static_cast<DWORD>(Text.size() * sizeof(wchar_t));
  switch (RegQueryValueExW(AKey, AValue.Name, nullptr, nullptr,
                           reinterpret_cast<BYTE*>(Text.data()), &Bytes)) {
    case ERROR_SUCCESS:
      break;
    case ERROR_KEY_DELETED:
      return TValueFate::KeyVanished;
    case ERROR_FILE_NOT_FOUND:
      return TValueFate::Gone;
    case ERROR_MORE_DATA:
      return TValueFate::Replaced;
    default:
      return TValueFate::Pending;
  }
  Text.resize(Bytes / sizeof(wchar_t));
  while (!Text.empty() && Text.back() == L'\0') Text.pop_back();
  // Another writer's request of the same kind took our value's place: the two are one request.
  return Text == AValue.Text ? TValueFate::Pending : TValueFate::Replaced;
}

constexpr DWORD kFollowMilliseconds = 1000;
constexpr DWORD kFollowStep = 5;
constexpr int kWriteAttempts = 5;

TFollow FollowValues(HKEY AKey, std::vector<TPendingValue>& AValues) {
  const ULONGLONG End = GetTickCount64() + kFollowMilliseconds;
  for (;;) {
    bool AllResolved = true;
    for (auto& Value : AValues) {
      if (Value.Resolved) continue;
      switch (FateOf(AKey, Value)) {
        case TValueFate::KeyVanished:
          return TFollow::KeyVanished;
        case TValueFate::Gone:
        case TValueFate::Replaced:
          Value.Resolved = true;
          break;
        case TValueFate::Pending:
          AllResolved = false;
          break;
      }
    }
    if (AllResolved) return TFollow::Resolved;
    if (GetTickCount64() >= End) return TFollow::NobodyTook;
    Sleep(kFollowStep);
  }
}

bool KeyDeleted(HKEY AKey) {
  return RegQueryInfoKeyW(AKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_KEY_DELETED;
}

}  // namespace

bool WriteRegistrySettings(const std::wstring& AKey, const TRegistrySettings& ASettings) {
  std::vector<TPendingValue> Values;
  if (!ASettings.Parameters.empty()) Values.push_back({kValueParameters, ASettings.Parameters});
  if (!ASettings.SetFocus.empty()) Values.push_back({kValueSetFocus, ASettings.SetFocus});
  if (!ASettings.Close.empty()) Values.push_back({kValueClose, ASettings.Close});
  if (Values.empty()) return true;

  try {
    for (int Attempt = 0; Attempt < kWriteAttempts; ++Attempt) {
      TRegistry Reg(KEY_ALL_ACCESS);
      Reg.RootKey = HKEY_CURRENT_USER;
      if (!Reg.OpenKey(AKey, true)) return false;
      bool Vanished = false;
      for (const auto& Value : Values) {
        if (Value.Resolved) continue;
        try {
          Reg.WriteString(Value.Name, Value.Text);
        } catch (const ERegistryException&) {
          if (!KeyDeleted(Reg.CurrentKey())) throw;
          Vanished = true;
          break;
        }
      }
      if (Vanished) continue;
      switch (FollowValues(Reg.CurrentKey(), Values)) {
        case TFollow::Resolved:
        case TFollow::NobodyTook:
          return true;
        case TFollow::KeyVanished:
          break;
      }
    }
  } catch (...) {
    return false;
  }
  return false;
}

bool TakeRegistrySettings(const std::wstring& AKey, TRegistrySettings& ASettings) {
  ASettings.SetData(L"", L"", L"");
  bool Found = false;
  try {
    TRegistry Reg(KEY_ALL_ACCESS);
    Reg.RootKey = HKEY_CURRENT_USER;
    if (!Reg.OpenKey(AKey, false)) return false;
    const std::pair<const wchar_t*, std::wstring*> Fields[] = {
        {kValueParameters, &ASettings.Parameters},
        {kValueSetFocus, &ASettings.SetFocus},
        {kValueClose, &ASettings.Close},
    };
    for (const auto& [Name, Field] : Fields) {
      if (!Reg.ValueExists(Name)) continue;
      *Field = Reg.ReadString(Name);
      Reg.DeleteValue(Name);
      Found = true;
    }
    // A take that found requests leaves the emptied key to the next one: its writer watches
    // the key and must see the value gone while the key still stands.
    if (!Found && Reg.GetValueNames().empty()) {
      Reg.CloseKey();
      Reg.DeleteKey(L"\\" + AKey);
    }
  } catch (...) {
    return false;
  }
  return Found;
}

std::unique_ptr<TWatchRegistrySettings> TWatchRegistrySettings::Create(HWND AAppHandle,
                                                                       const std::wstring& AAppName) {
  std::unique_ptr<TWatchRegistrySettings> Watcher(new TWatchRegistrySettings(AAppHandle, AAppName));
  Watcher->Start();
  return Watcher;
}

void TWatchRegistrySettings::Pause() {
  for (int i = 0; i < 4 && !Terminated(); ++i) Sleep(25);
}

void TWatchRegistrySettings::Execute() {
  TRegistrySettings R;
  // Requests left from before this copy started are stale: drop them unanswered.
  TakeRegistrySettings(FAppName, R);
  while (!Terminated()) {
    Pause();
    if (!TakeRegistrySettings(FAppName, R)) continue;
    if (!R.Parameters.empty()) {
      SendParameters(FAppHandle, R.Parameters);
    } else if (!R.SetFocus.empty()) {
      SendMessageW(FAppHandle, WM_PROGRAMSETFOCUS, 0, 0);
    } else if (!R.Close.empty()) {
      SendMessageW(FAppHandle, WM_PROGRAMCLOSE, 0, 0);
    }
    Pause();
  }
}
