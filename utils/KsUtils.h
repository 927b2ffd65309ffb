#pragma once
// Window functions of the program: finding a running copy by its title and bringing a window
// to the front against the foreground lock.
#include <windows.h>

#include <string>

namespace utils {

// The user32 calls BringWindowToForeground makes, replaceable so that their order can be
// checked without depending on what the window manager allows at that moment.
struct TForegroundOps {
  bool (*IsIconic)(HWND);
  void (*Restore)(HWND);
  HWND (*GetForegroundWindow)();
  DWORD (*ThreadOfWindow)(HWND);
  bool (*AttachThreadInput)(DWORD AFrom, DWORD ATo, bool AAttach);
  void (*BringWindowToTop)(HWND);
  void (*SetForegroundWindow)(HWND);
  DWORD (*GetForegroundLockTimeout)();
  void (*SetForegroundLockTimeout)(DWORD);
  // Whether the system refuses SetForegroundWindow to a process not in front.
  bool ForegroundLocked;
};

TForegroundOps RealForegroundOps();

// Restores AWnd when minimised and makes it the foreground window; true when it is in front
// afterwards. Never raises.
bool BringWindowToForeground(HWND AWnd, const TForegroundOps& AOps);
bool BringWindowToForeground(HWND AWnd);

// The first top-level window in Z order, of any class, whose title (its first 260 characters)
// ends with the first occurrence of AText; null when there is none. Visibility and owner are not
// looked at.
HWND FindWindowByTitleEnd(const std::wstring& AText);
// The same among the top-level windows of the window class AClass only.
HWND FindWindowOfClassByTitleEnd(const wchar_t* AClass, const std::wstring& AText);

}  // namespace utils
