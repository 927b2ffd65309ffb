#pragma once
// What the Win32 and end-to-end tests share: a scratch directory, an environment variable set
// for one test, a bounded wait for a condition, reading and writing files, paths under Wine.
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testhilfen {

using namespace std::chrono_literals;

// A fresh directory below the temporary directory, removed with everything in it at the end.
class ScratchDir {
public:
  explicit ScratchDir(const std::wstring& Prefix = L"dadomat-");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // With a trailing "\".
  const std::wstring& Path() const { return FPath; }
  std::wstring File(const std::wstring& Name) const { return FPath + Name; }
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

// Polls Condition every few milliseconds, handling this thread's messages meanwhile, until it
// holds or Bound has passed; the result is the condition's last value. Every bound is
// stretched by the whole factor in DADOMAT_E2E_BOUNDS (default 1), for a program under test
// that runs emulated.
bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Bound = 10s);
std::chrono::milliseconds Stretched(std::chrono::milliseconds Bound);

// Whether the tests run under Wine rather than on Windows.
bool UnterWine();

// A Windows path for a Unix one (Wine maps / to drive Z:); a Windows path is returned unchanged.
std::wstring WindowsPath(const std::string& Path);

// The stand-in for WordPad, Notepad and the updater (FakeViewer.cpp): records how it was started.
std::wstring FakeViewer();

// The names in a directory (with or without its trailing "\"), "." and ".." left out.
std::vector<std::wstring> FileNames(const std::wstring& Dir);

std::string ReadBytes(const std::wstring& Path);
std::wstring ReadUtf8(const std::wstring& Path);
bool WriteBytes(const std::wstring& Path, const void* Data, std::size_t Size);
inline bool WriteBytes(const std::wstring& Path, std::string_view Bytes) {
  return WriteBytes(Path, Bytes.data(), Bytes.size());
}

// The arguments of a command line as the C runtime would split them.
std::vector<std::wstring> SplitCommandLine(const std::wstring& CommandLine);

bool SameText(const std::wstring& A, const std::wstring& B);
bool StartsWithText(const std::wstring& Text, const std::wstring& Head);
std::string Narrow(const std::wstring& Text);

}  // namespace testhilfen
