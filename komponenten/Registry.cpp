/*
 * Reads and writes registry values through one held key and turns Win32 status codes into bools,
 * empty results or exceptions. BaseKey settles where a path starts for Open, DeleteKey and
 * KeyExists. Open replaces the held key only once the new one is open. The read and write methods
 * pass the held key on unchecked, so an open must have succeeded before them, while ValueExists,
 * DeleteValue and GetValueNames answer false or empty without one.
 */
#include "komponenten/Registry.h"

#include <algorithm>

namespace {

std::string Utf8(const std::wstring& AText) {
  if (AText.empty()) return {};
  // The first call only measures, in bytes: "für" has three characters but needs four. If it
  // fails, the result is empty text.
  const int Size = WideCharToMultiByte(CP_UTF8, 0, AText.data(), static_cast<int>(AText.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string Result(static_cast<size_t>(Size > 0 ? Size : 0), '\0');
  if (Size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, AText.data(), static_cast<int>(AText.size()), Result.data(),
                        Size, nullptr, nullptr);
  }
  return Result;
}

// AFormat is a plain prefix, not a format string: "Daten für " and Breite give "Daten für
// 'Breite'".
std::wstring Quoted(const wchar_t* AFormat, const std::wstring& AName) {
  return std::wstring(AFormat) + L"'" + AName + L"'";
}

[[noreturn]] void InvalidType(const std::wstring& AName) {
  throw ERegistryException(Quoted(L"Ungültiger Datentyp für ", AName));
}

[[noreturn]] void GetDataFailed(const std::wstring& AName) {
  throw ERegistryException(Quoted(L"Fehler beim Holen der Daten für ", AName));
}

[[noreturn]] void SetDataFailed(const std::wstring& AName) {
  throw ERegistryException(Quoted(L"Fehler beim Setzen der Daten für ", AName));
}

}  // namespace

ERegistryException::ERegistryException(const std::wstring& AMessage)
    : std::runtime_error(Utf8(AMessage)), FMessage(AMessage) {}

HKEY TRegistry::BaseKey(const std::wstring& AKey, std::wstring& ARelative) const {
  // With a key open, "A" is looked up below that key and "\A" becomes "A" below RootKey. Only one
  // backslash is taken off.
  const bool Absolute = !AKey.empty() && AKey[0] == L'\\';
  ARelative = Absolute ? AKey.substr(1) : AKey;
  return (Absolute || !FCurrentKey) ? RootKey : FCurrentKey.get();
}

bool TRegistry::Open(const std::wstring& AKey, REGSAM AAccess, bool ACanCreate) {
  std::wstring Relative;
  const HKEY Base = BaseKey(AKey, Relative);
  UniqueHkey Key;
  LONG Status;
  if (ACanCreate) {
    // Opens the key if it exists already, and creates missing keys along the path.
    Status = RegCreateKeyExW(Base, Relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, AAccess,
                             nullptr, Key.put(), nullptr);
  } else {
    Status = RegOpenKeyExW(Base, Relative.c_str(), 0, AAccess, Key.put());
  }
  // The key that was open before stays the current one.
  if (Status != ERROR_SUCCESS) return false;
  // The new key may lie below the old one, so the old one closes only now.
  FCurrentKey = std::move(Key);
  return true;
}

bool TRegistry::OpenKey(const std::wstring& AKey, bool ACanCreate) {
  return Open(AKey, Access, ACanCreate);
}

// Uses KEY_READ whatever Access says, so a later write through this key is refused and raises.
bool TRegistry::OpenKeyReadOnly(const std::wstring& AKey) { return Open(AKey, KEY_READ, false); }

void TRegistry::CloseKey() noexcept { FCurrentKey.reset(); }

bool TRegistry::ValueExists(const std::wstring& AName) const {
  if (!FCurrentKey) return false;
  return RegQueryValueExW(FCurrentKey.get(), AName.c_str(), nullptr, nullptr, nullptr,
                          nullptr) == ERROR_SUCCESS;
}

std::wstring TRegistry::ReadString(const std::wstring& AName) const {
  DWORD Type = 0;
  DWORD Bytes = 0;
  LONG Status = RegQueryValueExW(FCurrentKey.get(), AName.c_str(), nullptr, &Type, nullptr, &Bytes);
  if (Status == ERROR_FILE_NOT_FOUND) return {};
  if (Status != ERROR_SUCCESS) GetDataFailed(AName);
  // Variables in REG_EXPAND_SZ text are not expanded; the caller gets them as stored.
  if (Type != REG_SZ && Type != REG_EXPAND_SZ) InvalidType(AName);
  // Another process may change the value between the size query and the read.
  for (;;) {
    // Rounds an odd byte count up and adds one character that is not offered to the registry: 6
    // bytes give 4 characters, of which 3 may be filled.
    std::wstring Text((Bytes + 1) / sizeof(wchar_t) + 1, L'\0');
    DWORD Got = static_cast<DWORD>((Text.size() - 1) * sizeof(wchar_t));
    Status = RegQueryValueExW(FCurrentKey.get(), AName.c_str(), nullptr, &Type,
                              reinterpret_cast<BYTE*>(Text.data()), &Got);
    if (Status == ERROR_MORE_DATA) {
      // On ERROR_MORE_DATA Got holds the size now needed, and the next round allocates by it.
      Bytes = Got;
      continue;
    }
    if (Status == ERROR_FILE_NOT_FOUND) return {};
    if (Status != ERROR_SUCCESS) GetDataFailed(AName);
    if (Type != REG_SZ && Type != REG_EXPAND_SZ) InvalidType(AName);
    // Stored text need not carry its null, and a trailing odd byte is no whole character.
    Text.resize(Got / sizeof(wchar_t));
    // Cuts at the first null. Without one, find returns npos and the minimum keeps the whole text.
    Text.resize(std::min(Text.size(), Text.find(L'\0')));
    return Text;
  }
}

int TRegistry::ReadInteger(const std::wstring& AName) const {
  DWORD Type = 0;
  DWORD Value = 0;
  DWORD Bytes = sizeof(Value);
  const LONG Status = RegQueryValueExW(FCurrentKey.get(), AName.c_str(), nullptr, &Type,
                                       reinterpret_cast<BYTE*>(&Value), &Bytes);
  // Data longer than four bytes ends here, before its type is looked at: the text "abc" takes 8
  // bytes and raises this error, while "a" with its null fits into 4 and raises the type error
  // below.
  if (Status != ERROR_SUCCESS) GetDataFailed(AName);
  // Data handed out in full is judged by its type first: an empty or short text is text, not
  // data the registry refused.
  if (Type != REG_DWORD) InvalidType(AName);
  if (Bytes != sizeof(Value)) GetDataFailed(AName);
  return static_cast<int>(Value);
}

void TRegistry::WriteString(const std::wstring& AName, const std::wstring& AValue) {
  // The size is in bytes and includes the null: "ab" is stored as 6 bytes.
  const DWORD Bytes = static_cast<DWORD>((AValue.size() + 1) * sizeof(wchar_t));
  if (RegSetValueExW(FCurrentKey.get(), AName.c_str(), 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(AValue.c_str()), Bytes) != ERROR_SUCCESS) {
    SetDataFailed(AName);
  }
}

void TRegistry::WriteInteger(const std::wstring& AName, int AValue) {
  // The bits are kept, so -1 is stored as 0xFFFFFFFF and ReadInteger returns it as -1.
  const DWORD Value = static_cast<DWORD>(AValue);
  if (RegSetValueExW(FCurrentKey.get(), AName.c_str(), 0, REG_DWORD,
                     reinterpret_cast<const BYTE*>(&Value), sizeof(Value)) != ERROR_SUCCESS) {
    SetDataFailed(AName);
  }
}

bool TRegistry::DeleteValue(const std::wstring& AName) {
  return FCurrentKey && RegDeleteValueW(FCurrentKey.get(), AName.c_str()) == ERROR_SUCCESS;
}

std::vector<std::wstring> TRegistry::GetValueNames() const {
  std::vector<std::wstring> Names;
  if (!FCurrentKey) return Names;
  DWORD MaxName = 0;
  if (RegQueryInfoKeyW(FCurrentKey.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, &MaxName, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return Names;
  }
  // The reported maximum leaves out the null, which RegEnumValueW needs room for.
  std::wstring Buffer(MaxName + 1, L'\0');
  for (DWORD Index = 0;;) {
    // Set anew each round, because the call overwrites the capacity with the length of the name.
    DWORD Length = static_cast<DWORD>(Buffer.size());
    const LONG Status = RegEnumValueW(FCurrentKey.get(), Index, Buffer.data(), &Length, nullptr,
                                      nullptr, nullptr, nullptr);
    if (Status == ERROR_MORE_DATA) {
      // A longer name was added since the size query.
      Buffer.resize(Buffer.size() * 2 + 256);
      continue;
    }
    // The normal end is that no more values are left; any other error also stops here and keeps
    // the names found so far.
    if (Status != ERROR_SUCCESS) break;
    Names.emplace_back(Buffer.data(), Length);
    // Moves on only after a name was taken, so a retry with the larger buffer asks for the same
    // value.
    ++Index;
  }
  return Names;
}

bool TRegistry::DeleteKey(const std::wstring& AKey) {
  std::wstring Relative;
  const HKEY Base = BaseKey(AKey, Relative);
  // Both an empty path and "\" end up here; without a subkey name the deletion would concern Base
  // itself.
  if (Relative.empty()) return false;
  return RegDeleteTreeW(Base, Relative.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::KeyExists(const std::wstring& AKey) const {
  std::wstring Relative;
  const HKEY Base = BaseKey(AKey, Relative);
  UniqueHkey Key;
  // True means that the key can be opened for reading, so one that denies access counts as
  // missing. The held key is not touched.
  return RegOpenKeyExW(Base, Relative.c_str(), 0, KEY_READ, Key.put()) == ERROR_SUCCESS;
}
