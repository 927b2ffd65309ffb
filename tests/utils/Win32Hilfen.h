#pragma once
// Small scaffolding for Win32 tests of files and processes: a scratch directory, an
// environment variable set for one test, a bounded wait for a condition, file reading.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace testhilfen {

// A fresh directory below the temporary directory, removed with everything in it at the end.
class ScratchDir {
public:
  explicit ScratchDir(const std::wstring& Prefix);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // With a trailing "\".
  const std::wstring& Path() const { return FPath; }
  // Creates the subdirectory chain below the scratch directory; returns it with a trailing "\".
  std::wstring MakeDir(const std::wstring& Relative) const;

private:
  std::wstring FPath;
};

// Sets (or, for nullptr, removes) an environment variable and puts the old state back.
class ScopedEnv {
public:
  ScopedEnv(const wchar_t* Name, const wchar_t* Value);
  ScopedEnv(const wchar_t* Name, const std::wstring& Value) : ScopedEnv(Name, Value.c_str()) {}
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  std::wstring FName;
  std::wstring FOld;
  bool FHadOld = false;
};

// Polls Condition every 20 ms, handling this thread's messages, until it holds or BoundMs pass.
bool WaitUntil(const std::function<bool()>& Condition, DWORD BoundMs = 15000);

// The names in a directory (with or without its trailing "\"), "." and ".." left out.
std::vector<std::wstring> FileNames(const std::wstring& Dir);

std::string ReadBytes(const std::wstring& Path);
std::wstring ReadUtf8(const std::wstring& Path);
bool WriteBytes(const std::wstring& Path, const std::string& Bytes);

// The directory of the running test executable, with a trailing "\".
std::wstring ExeDir();

// The arguments of a command line as the C runtime would split them.
std::vector<std::wstring> SplitCommandLine(const std::wstring& CommandLine);

bool SameText(const std::wstring& A, const std::wstring& B);
bool StartsWithText(const std::wstring& Text, const std::wstring& Head);
std::string Narrow(const std::wstring& Text);

}  // namespace testhilfen
