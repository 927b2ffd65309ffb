#pragma once
// TRegistry: one open key of the Win32 registry at a time, closed by the destructor.
//
// Paths given to OpenKey, KeyExists and DeleteKey are relative to the open key when one is
// open and the path does not start with "\"; otherwise they are relative to RootKey.
// Reads and writes go to the open key. Failures the caller must see raise ERegistryException
// with the registry's own message texts; "does it exist" questions answer with a bool.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "komponenten/Handles.h"

class ERegistryException : public std::runtime_error {
public:
  explicit ERegistryException(const std::wstring& AMessage);
  const std::wstring& Message() const noexcept { return FMessage; }

private:
  std::wstring FMessage;
};

class TRegistry {
public:
  explicit TRegistry(REGSAM AAccess = KEY_ALL_ACCESS) : Access(AAccess) {}
  ~TRegistry() { CloseKey(); }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Set RootKey before opening a key; a key already open stays where it was opened.
  HKEY RootKey = HKEY_CURRENT_USER;
  REGSAM Access;
  HKEY CurrentKey() const noexcept { return FCurrentKey.get(); }

  bool OpenKey(const std::wstring& AKey, bool ACanCreate);
  bool OpenKeyReadOnly(const std::wstring& AKey);
  void CloseKey() noexcept;

  bool ValueExists(const std::wstring& AName) const;
  // A missing value reads as empty text; a value that is not text raises.
  std::wstring ReadString(const std::wstring& AName) const;
  // A missing value, or one that is not exactly four bytes, raises.
  int ReadInteger(const std::wstring& AName) const;
  void WriteString(const std::wstring& AName, const std::wstring& AValue);
  void WriteInteger(const std::wstring& AName, int AValue);
  bool DeleteValue(const std::wstring& AName);
  std::vector<std::wstring> GetValueNames() const;

  // Deletes the key with all its subkeys and values.
  bool DeleteKey(const std::wstring& AKey);
  bool KeyExists(const std::wstring& AKey) const;

private:
  // The key a path starts from, and the path without its leading "\".
  HKEY BaseKey(const std::wstring& AKey, std::wstring& ARelative) const;
  bool Open(const std::wstring& AKey, REGSAM AAccess, bool ACanCreate);

  UniqueHkey FCurrentKey;
};
