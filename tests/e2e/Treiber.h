#pragma once
// The end-to-end driver: starts Dadomat.exe and works it as a person does, with real key input,
// then looks at what a person (or the system) can see: windows, texts, menus, the exit code.
// Every wait has a bound and polls a condition; none sleeps a fixed time and hopes.
#include <windows.h>

#include "komponenten/Handles.h"
#include "testhilfen/Win32Hilfen.h"
#include "utils/Identitaet.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

inline constexpr const wchar_t* Titel = kProgrammTitel;

// The shared support, under the names the tests use.
using testhilfen::ScratchDir;
using testhilfen::WaitUntil;
using testhilfen::WindowsPath;
using testhilfen::WriteBytes;

// For a state that must last: polls ACondition every few milliseconds over ASpan and is true
// only when it held at every look, the first and the last included.
bool HoldsFor(const std::function<bool()>& ACondition, Millis ASpan = 500ms);

// The Windows path of the program under test, from the environment variable DADOMAT_EXE (a Unix
// path when the tests run under Wine).
std::wstring ProgramPath();

struct StartOptions {
  std::wstring WorkDir;  // the process's current directory; empty: the test's own
  std::vector<std::pair<std::wstring, std::wstring>> Env;  // added to (or replacing in) the test's environment
  std::wstring Program;  // empty: ProgramPath()
  std::wstring Arguments;
};

// One started process of the program. The destructor kills it if it still runs, so a failed
// test leaves nothing behind for the next.
class Process {
public:
  Process() = default;
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Start(const StartOptions& AOptions);
  // Started in AWorkDir with the test's own environment.
  bool Start(const std::wstring& AWorkDir);
  DWORD Id() const { return FId; }
  HANDLE Handle() const { return FProcess.get(); }
  bool Running() const;

  // The process's visible top-level window with this exact title, waited for while the process
  // runs; nothing once it has ended. How long a start takes is not what a test checks (a first
  // start in a new prefix on a busy machine took more than 15 s here), so the bound only guards
  // against a hang.
  HWND WaitForWindow(const std::wstring& ATitle = Titel, Millis ATimeout = 60s);
  // Every top-level window of the process, visible or not.
  std::vector<HWND> TopLevelWindows() const;

  // Waits until the process has ended; its exit code, or nothing when it still runs.
  std::optional<DWORD> WaitForExit(Millis ATimeout = 15s);
  void Kill();

private:
  UniqueKernelHandle FProcess;
  UniqueKernelHandle FThread;
  DWORD FId = 0;
};

// Makes the window the foreground window and waits until it is.
bool BringToFront(HWND AWindow, Millis ATimeout = 5s);

enum Modifier : unsigned { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
// Presses and releases a virtual key with modifiers held, through SendInput: the input goes to
// the foreground window as a typed key does. False, with a line in the output that says which,
// when not every input was taken or a held modifier was up again before the key's release.
bool PressKey(WORD AKey, unsigned AModifiers = None);

// Sets Num Lock as the window's thread sees it (keypad keys type digits only with it on), at
// once, whether or not the thread is handling its messages.
bool SetNumLock(HWND AWindow, bool AOn);

// The text of a window, read with WM_GETTEXT (which the system copies across processes).
std::wstring WindowText(HWND AWindow);
std::wstring ClassName(HWND AWindow);
// The first child (at any depth) whose class is AClass, and whose text is AText when given.
HWND FindChild(HWND AParent, const std::wstring& AClass, const std::wstring& AText = {});
// The children of AParent with class AClass, in z-order.
std::vector<HWND> FindChildren(HWND AParent, const std::wstring& AClass);
// The control with the keyboard focus in the window's thread, or nullptr.
HWND FocusedControl(HWND ATopLevel);

// The result area of the main window: its text split into lines (whatever line breaks it
// reports), and its selection as EM_GETSEL gives it (positions below 65536).
HWND ResultArea(HWND AMainWindow);
std::vector<std::wstring> ResultLines(HWND AMainWindow);

// Starts the program in ADir and waits for what a person waits for before typing: the main
// window in front, the header in the result area and the focus there. A fatal test failure
// otherwise; the caller's SetUp ends with it.
void StartToHeader(Process& AProgram, const std::wstring& ADir, HWND& AMain, HWND& AMemo);
std::pair<DWORD, DWORD> Selection(HWND AEdit);

// A message box of the process: the dialog, its caption and its text.
struct MessageBoxWindow {
  HWND Window = nullptr;
  std::wstring Caption;
  std::wstring Text;
};
std::optional<MessageBoxWindow> WaitForMessageBox(DWORD AProcessId, Millis ATimeout = 10s);
// Presses the box's OK button as a click does, and waits until the box is gone.
bool PressOk(const MessageBoxWindow& ABox, Millis ATimeout = 5s);

// A menu's item state read from another process, where the system allows it: the flags of
// GetMenuState by position in the main window's menu bar, or nothing when unreadable. Wine 8
// keeps menus inside their process, so there it gives nothing; in-process tests check menus.
std::optional<UINT> MenuItemState(HWND AWindow, int ATopIndex, int AItemIndex);

// The window state of the program at a failure, in one line: whether it runs, its top-level
// windows (class, title, visible), its thread's focus and menu mode, the foreground window and
// where the pointer is.
std::string WindowState(const Process& AProgram);

// Writes what the screen shows into a BMP file; for looking at a failure, or where a picture
// decides.
bool SaveScreenshot(const std::wstring& APath);

// A window's pixels as a 24-bit BMP, for a person to look at; the folder of APath is made when
// missing (one level).
bool SaveWindowPicture(HWND AWindow, const std::wstring& APath);

// The DPI a program started from now on gets under Wine (the user's LogPixels value).
bool SetDpiForNewStarts(DWORD ADpi);

// UTF-8 for test messages.
inline std::string Utf8(const std::wstring& AText) { return testhilfen::Narrow(AText); }

// The clipboard's Unicode text, or nothing.
std::optional<std::wstring> ClipboardText();
bool SetClipboardText(const std::wstring& AText);

}  // namespace e2e
