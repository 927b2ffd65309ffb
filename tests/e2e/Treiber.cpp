/*
 * Starts the program under test, types into it and reads back its windows, texts, clipboard and
 * pictures for the end-to-end tests. A test goes from Process::Start over WaitForWindow and
 * BringToFront to PressKey, because injected keys go to whichever window is in front. The process
 * id kept by Start ties windows to the program: the enumeration callbacks filter on it, and the
 * waits for windows and message boxes poll that enumeration. Failures come back as false, nullptr,
 * an empty text or nothing, so the test decides what is fatal; StartToHeader is the exception and
 * asserts by itself.
 */
#include "e2e/Treiber.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace e2e {

namespace {

// Empties this thread's queue without blocking. PeekMessageW also delivers messages that other
// threads have sent to windows of this thread, so such a sender does not hang while a test polls.
void PumpSentMessages() {
  MSG Message;
  while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
}

// Carried through the LPARAM of EnumWindows: the caller sets ProcessId, the callback fills
// Windows. It can live on the caller's stack because EnumWindows returns only after the last
// callback.
struct EnumData {
  DWORD ProcessId;
  std::vector<HWND> Windows;
};

// A C++ exception must not unwind through the system's enumeration, so a failed push_back is
// caught here and ends the enumeration with FALSE. The caller then has the windows collected up to
// that point.
BOOL CALLBACK CollectTopLevel(HWND AWindow, LPARAM AData) noexcept {
  auto* Data = reinterpret_cast<EnumData*>(AData);
  DWORD Owner = 0;
  GetWindowThreadProcessId(AWindow, &Owner);
  if (Owner == Data->ProcessId) {
    try {
      Data->Windows.push_back(AWindow);
    } catch (...) {
      return FALSE;
    }
  }
  // Windows of other processes also answer TRUE: FALSE would end the enumeration before the
  // program's own windows are reached.
  return TRUE;
}

// Here AData points to a bare vector, not to an EnumData: EnumChildWindows is already limited to
// one parent, so no process filter is needed. It visits children of children too.
BOOL CALLBACK CollectChildren(HWND AWindow, LPARAM AData) noexcept {
  try {
    reinterpret_cast<std::vector<HWND>*>(AData)->push_back(AWindow);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

std::vector<HWND> AllChildren(HWND AParent) {
  std::vector<HWND> Children;
  EnumChildWindows(AParent, CollectChildren, reinterpret_cast<LPARAM>(&Children));
  return Children;
}

// One half of a key press. Without KEYEVENTF_SCANCODE in the flags the virtual key decides which
// key it is; the scan code goes along for receivers that read it from the message.
INPUT KeyInput(WORD AKey, bool AUp) {
  INPUT Input{};
  Input.type = INPUT_KEYBOARD;
  Input.ki.wVk = AKey;
  Input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(AKey, 0));  // MAPVK_VK_TO_VSC
  Input.ki.dwFlags = AUp ? KEYEVENTF_KEYUP : 0;
  return Input;
}

}  // namespace

// The condition is looked at before the clock, so the look that ends the span counts as well, and
// a span of 0 still takes one look. With 500 ms, a look at 498 ms is followed by another at about
// 503 ms, and only that one can return true.
bool HoldsFor(const std::function<bool()>& ACondition, Millis ASpan) {
  const auto End = std::chrono::steady_clock::now() + ASpan;
  for (;;) {
    if (!ACondition()) return false;
    if (std::chrono::steady_clock::now() >= End) return true;
    PumpSentMessages();
    std::this_thread::sleep_for(5ms);
  }
}

// Empty when the variable is not set; Start turns that into false instead of trying to launch
// nothing.
std::wstring ProgramPath() {
  const char* Path = std::getenv("DADOMAT_EXE");
  return Path ? WindowsPath(Path) : std::wstring();
}

// The body runs before the members are destroyed, so Kill still has an open process handle to work
// with.
Process::~Process() { Kill(); }

// True means that the process was created, not that its window is up; WaitForWindow is the step
// for that.
bool Process::Start(const StartOptions& AOptions) {
  const std::wstring Program = AOptions.Program.empty() ? ProgramPath() : AOptions.Program;
  if (Program.empty()) return false;
  // The environment block: the test's own variables with the given ones set over them.
  std::map<std::wstring, std::wstring> Variables;
  if (wchar_t* Block = GetEnvironmentStringsW()) {
    // The block is a row of null-terminated strings closed by an empty one, so each step skips the
    // text and its terminator.
    for (const wchar_t* Entry = Block; *Entry; Entry += wcslen(Entry) + 1) {
      const std::wstring Line(Entry);
      // The search starts at index 1 because Windows keeps per-drive directories under names that
      // begin with an equals sign: "=C:=C:\dir" has to split into "=C:" and "C:\dir", not into an
      // empty name and the rest.
      const auto Equals = Line.find(L'=', 1);
      if (Equals != std::wstring::npos) Variables[Line.substr(0, Equals)] = Line.substr(Equals + 1);
    }
    FreeEnvironmentStringsW(Block);
  }
  // The map compares names by exact case, so a variable is replaced only when it is spelled as the
  // test's environment has it.
  for (const auto& [Name, Value] : AOptions.Env) Variables[Name] = Value;
  std::wstring Environment;
  // Back into the system's form: NAME=VALUE with a null after each entry, and one more null after
  // the loop that ends the block.
  for (const auto& [Name, Value] : Variables) Environment += Name + L'=' + Value + L'\0';
  Environment += L'\0';

  // A window that comes up under the pointer gets the pointer's arrival from the X server, and
  // Wine then sets its modifier keys to the X server's, which never holds an injected key: an
  // Alt sent right after the start could be up again before its letter. The pointer waits in
  // the screen's bottom-left corner, below the program's window, restored (it ends at 90 % of
  // the work area) or maximised (80 %). Wine moves the X pointer only when the position it holds
  // changes, and a new desktop holds 0,0 wherever the X pointer is: hence two moves.
  const int Bottom = GetSystemMetrics(SM_CYSCREEN) - 1;
  SetCursorPos(1, Bottom);
  SetCursorPos(0, Bottom);
  // The quotes keep a program path with spaces together as the first argument. AOptions.Arguments
  // is appended as given, so a caller quotes its own arguments where they need it.
  std::wstring CommandLine = L"\"" + Program + L"\"";
  if (!AOptions.Arguments.empty()) CommandLine += L' ' + AOptions.Arguments;
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Info{};
  // CREATE_UNICODE_ENVIRONMENT is required because the block is made of wide characters; without
  // it the system would read it as ANSI text. The command line is passed as a writable buffer
  // since CreateProcessW may change it in place.
  if (!CreateProcessW(Program.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      Environment.data(), AOptions.WorkDir.empty() ? nullptr : AOptions.WorkDir.c_str(), &Startup,
                      &Info)) {
    return false;
  }
  // CreateProcessW hands over two open handles, and both must be closed by the receiver; the
  // members take that over.
  FProcess.reset(Info.hProcess);
  FThread.reset(Info.hThread);
  FId = Info.dwProcessId;
  return true;
}

bool Process::Start(const std::wstring& AWorkDir) {
  StartOptions Options;
  Options.WorkDir = AWorkDir;
  return Start(Options);
}

// A process handle becomes signalled when the process ends, so a wait of 0 ms that times out means
// it still runs. A Process that was not started has no handle and counts as not running.
bool Process::Running() const {
  return FProcess && WaitForSingleObject(FProcess.get(), 0) == WAIT_TIMEOUT;
}

std::vector<HWND> Process::TopLevelWindows() const {
  EnumData Data{FId, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&Data));
  return Data.Windows;
}

// The polling also stops when the process has ended, so the result of WaitUntil does not tell
// whether a window was found; Found does, and stays nullptr on an early exit or a timeout.
HWND Process::WaitForWindow(const std::wstring& ATitle, Millis ATimeout) {
  HWND Found = nullptr;
  WaitUntil(
      [&] {
        for (HWND Window : TopLevelWindows()) {
          if (IsWindowVisible(Window) && WindowText(Window) == ATitle) {
            Found = Window;
            return true;
          }
        }
        return !Running();
      },
      ATimeout);
  return Found;
}

std::optional<DWORD> Process::WaitForExit(Millis ATimeout) {
  // Checked first because Running is false for a process that was not started, which would
  // otherwise look like an exit.
  if (!FProcess) return std::nullopt;
  if (!WaitUntil([&] { return !Running(); }, ATimeout)) return std::nullopt;
  DWORD Code = 0;
  GetExitCodeProcess(FProcess.get(), &Code);
  return Code;
}

void Process::Kill() {
  if (Running()) {
    TerminateProcess(FProcess.get(), 255);
    // TerminateProcess only requests the end and returns at once; the wait of up to 5 s lets the
    // process be gone before the next test starts.
    WaitForSingleObject(FProcess.get(), 5000);
  }
}

// Each poll makes a whole new attempt, since the system may refuse SetForegroundWindow at one
// moment and grant it at the next. With no foreground window the thread id is 0 and the attempt is
// made without attaching.
bool BringToFront(HWND AWindow, Millis ATimeout) {
  return WaitUntil(
      [&] {
        if (GetForegroundWindow() == AWindow) return true;
        // Attached to the foreground thread, this thread may hand the foreground on.
        const DWORD Foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
        const DWORD Own = GetCurrentThreadId();
        const bool Attached = Foreground && Foreground != Own && AttachThreadInput(Own, Foreground, TRUE);
        SetForegroundWindow(AWindow);
        // Detached at once: attached threads share their input state, and focus and key state
        // would stay coupled to the other program.
        if (Attached) AttachThreadInput(Own, Foreground, FALSE);
        return GetForegroundWindow() == AWindow;
      },
      ATimeout);
}

// Modifiers go down in the order of Held and come up in reverse, around the key. For 'A' with
// Shift | Ctrl (3) the downs are Ctrl, Shift, A and the ups A, Shift, Ctrl.
bool PressKey(WORD AKey, unsigned AModifiers) {
  std::vector<INPUT> Down, Up;
  const std::pair<unsigned, WORD> Held[] = {{Ctrl, VK_CONTROL}, {Shift, VK_SHIFT}, {Alt, VK_MENU}};
  for (const auto& [Bit, Key] : Held) {
    if (AModifiers & Bit) Down.push_back(KeyInput(Key, false));
  }
  Down.push_back(KeyInput(AKey, false));
  Up.push_back(KeyInput(AKey, true));
  for (auto It = std::rbegin(Held); It != std::rend(Held); ++It) {
    if (AModifiers & It->first) Up.push_back(KeyInput(It->second, true));
  }
  // The downs go in one call so that no other input can slip between modifier and key. The ups are
  // a separate call to leave room for the check of the modifiers in between.
  const UINT DownSent = SendInput(static_cast<UINT>(Down.size()), Down.data(), sizeof(INPUT));
  bool Whole = DownSent == Down.size();
  if (!Whole) std::printf("PressKey: %u of %zu key downs were taken for key %#x\n", DownSent, Down.size(), AKey);
  // Wine sets its modifiers to the X server's state when a window of it sees the pointer come in
  // or gets the focus (KeymapNotify), and the X server never sees injected keys: a modifier held
  // here can be up again under the key. Said where it happened, so that such a failure names it.
  for (const auto& [Bit, Key] : Held) {
    // The high bit of GetAsyncKeyState says that the key is down now. The check is skipped when
    // the downs were not all taken, as that failure has already been reported.
    if (Whole && (AModifiers & Bit) && !(GetAsyncKeyState(Key) & 0x8000)) {
      std::printf("PressKey: the held modifier %#x was up again while key %#x was down: the key may have "
                  "gone without it\n", Key, AKey);
      Whole = false;
    }
  }
  // Sent even after a failure above, so that no key stays held down for the next press or the next
  // test.
  const UINT UpSent = SendInput(static_cast<UINT>(Up.size()), Up.data(), sizeof(INPUT));
  if (UpSent != Up.size()) {
    std::printf("PressKey: %u of %zu key ups were taken for key %#x\n", UpSent, Up.size(), AKey);
    Whole = false;
  }
  return Whole;
}

bool SetNumLock(HWND AWindow, bool AOn) {
  // Attached to the window's thread, this thread shares the key state that thread translates
  // keys with, and sets the toggle there directly. A press of the key would toggle it only once
  // the program has taken the press from its queue, and a press still queued when a bound runs
  // out would toggle it back later; a program that runs emulated in a new prefix can be busy
  // for many seconds.
  const DWORD Target = GetWindowThreadProcessId(AWindow, nullptr);
  const DWORD Own = GetCurrentThreadId();
  // Fails when the window's thread is gone or is this very thread, as a thread cannot be attached
  // to itself.
  if (!AttachThreadInput(Own, Target, TRUE)) return false;
  BYTE Keys[256]{};
  bool Done = GetKeyboardState(Keys) != FALSE;
  if (Done) {
    // Bit 0 of the entry is the toggle and bit 7 says whether the key is held; only the toggle
    // changes. An entry of 0x80 becomes 0x81 for on, and 0x81 becomes 0x80 for off.
    Keys[VK_NUMLOCK] = static_cast<BYTE>(AOn ? Keys[VK_NUMLOCK] | 1 : Keys[VK_NUMLOCK] & ~1);
    Done = SetKeyboardState(Keys) && ((GetKeyState(VK_NUMLOCK) & 1) != 0) == AOn;
  }
  AttachThreadInput(Own, Target, FALSE);
  return Done;
}

// The messages are sent directly because GetWindowTextW does not fetch the text of a control in
// another process. A window that hangs or is gone gives an empty text, the same as a window
// without text.
std::wstring WindowText(HWND AWindow) {
  DWORD_PTR Length = 0;
  if (!SendMessageTimeoutW(AWindow, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &Length)) return {};
  std::wstring Text(Length + 1, L'\0');
  DWORD_PTR Copied = 0;
  if (!SendMessageTimeoutW(AWindow, WM_GETTEXT, Text.size(), reinterpret_cast<LPARAM>(Text.data()), SMTO_ABORTIFHUNG,
                           5000, &Copied)) {
    return {};
  }
  // The text may change between the two messages, so the count actually copied decides: if 10
  // characters were announced and 4 arrive, the result has 4. Taking no more than Length also
  // drops the room for the terminator.
  Text.resize(std::min<std::size_t>(Copied, Length));
  return Text;
}

// The buffer starts zeroed, so a null or destroyed window gives an empty name; WindowState relies
// on that when nothing has the focus.
std::wstring ClassName(HWND AWindow) {
  wchar_t Name[256]{};
  GetClassNameW(AWindow, Name, 256);
  return Name;
}

std::vector<HWND> FindChildren(HWND AParent, const std::wstring& AClass) {
  std::vector<HWND> Found;
  for (HWND Child : AllChildren(AParent)) {
    // Window class names are not case-sensitive in Windows, so the comparison ignores case too.
    if (_wcsicmp(ClassName(Child).c_str(), AClass.c_str()) == 0) Found.push_back(Child);
  }
  return Found;
}

HWND FindChild(HWND AParent, const std::wstring& AClass, const std::wstring& AText) {
  for (HWND Child : FindChildren(AParent, AClass)) {
    if (AText.empty() || WindowText(Child) == AText) return Child;
  }
  return nullptr;
}

// GetFocus would see only this thread's own queue; GetGUIThreadInfo reads the focus of another
// process's thread. It fails unless cbSize is set.
HWND FocusedControl(HWND ATopLevel) {
  GUITHREADINFO Info{};
  Info.cbSize = sizeof Info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(ATopLevel, nullptr), &Info)) return nullptr;
  return Info.hwndFocus;
}

HWND ResultArea(HWND AMainWindow) {
  for (HWND Child : AllChildren(AMainWindow)) {
    const std::wstring Name = ClassName(Child);
    if (_wcsicmp(Name.c_str(), L"RICHEDIT50W") == 0 || _wcsicmp(Name.c_str(), L"RichEdit20W") == 0) return Child;
  }
  return nullptr;
}

// CR, LF and CR LF each end one line. Empty lines inside the text are kept, but a final line break
// adds none: "a\r\n\r\nb\r" gives "a", "" and "b". Without a result area the text is empty and so
// is the list.
std::vector<std::wstring> ResultLines(HWND AMainWindow) {
  const std::wstring Text = WindowText(ResultArea(AMainWindow));
  std::vector<std::wstring> Lines;
  std::wstring Line;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == L'\r' || Text[i] == L'\n') {
      Lines.push_back(Line);
      Line.clear();
      if (Text[i] == L'\r' && i + 1 < Text.size() && Text[i + 1] == L'\n') ++i;
    } else {
      Line += Text[i];
    }
  }
  if (!Line.empty()) Lines.push_back(Line);
  return Lines;
}

// EM_GETSEL returns start and end packed into one value: 0x00050002 is a selection from 2 to 5.
// When the control does not answer in time, the result is 0 and 0.
std::pair<DWORD, DWORD> Selection(HWND AEdit) {
  DWORD_PTR Packed = 0;
  SendMessageTimeoutW(AEdit, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &Packed);
  return {LOWORD(Packed), HIWORD(Packed)};
}

std::optional<MessageBoxWindow> WaitForMessageBox(DWORD AProcessId, Millis ATimeout) {
  std::optional<MessageBoxWindow> Box;
  WaitUntil(
      [&] {
        EnumData Data{AProcessId, {}};
        EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&Data));
        for (HWND Window : Data.Windows) {
          // #32770 is the system's class for dialogs in general, so any visible dialog of the
          // process is taken, the first in the enumeration's order. Caption and text are copied
          // now and remain readable after the box has closed.
          if (!IsWindowVisible(Window) || ClassName(Window) != L"#32770") continue;
          // The message is the static control with id 0xFFFF (the icon has none of its text).
          HWND Static = GetDlgItem(Window, 0xFFFF);
          Box = MessageBoxWindow{Window, WindowText(Window), Static ? WindowText(Static) : std::wstring()};
          return true;
        }
        return false;
      },
      ATimeout);
  return Box;
}

bool PressOk(const MessageBoxWindow& ABox, Millis ATimeout) {
  HWND Ok = GetDlgItem(ABox.Window, IDOK);
  if (!Ok) return false;
  // Posted, not sent: the click is handled in the program's own time, and what it sets off cannot
  // block this thread. The wait below then sees the box destroyed or hidden.
  PostMessageW(Ok, BM_CLICK, 0, 0);
  return WaitUntil([&] { return !IsWindow(ABox.Window) || !IsWindowVisible(ABox.Window); }, ATimeout);
}

// Both indexes are zero-based positions, and separators count as items. GetMenuState reports a
// missing item as -1, which must not be read as a set of flags.
std::optional<UINT> MenuItemState(HWND AWindow, int ATopIndex, int AItemIndex) {
  HMENU Bar = GetMenu(AWindow);
  if (!Bar) return std::nullopt;
  HMENU Sub = GetSubMenu(Bar, ATopIndex);
  if (!Sub) return std::nullopt;
  const UINT State = GetMenuState(Sub, static_cast<UINT>(AItemIndex), MF_BYPOSITION);
  if (State == static_cast<UINT>(-1)) return std::nullopt;
  return State;
}

bool SaveWindowPicture(HWND AWindow, const std::wstring& APath) {
  if (const auto Slash = APath.find_last_of(L"\\/"); Slash != std::wstring::npos) {
    // The result is not looked at because the folder usually exists already; if it is really
    // missing, writing the file fails and reports that.
    CreateDirectoryW(APath.substr(0, Slash).c_str(), nullptr);
  }
  // Painted before the copy, as the pixels are taken from the screen. Whatever covers the window
  // there ends up in the picture too.
  RedrawWindow(AWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT R{};
  GetWindowRect(AWindow, &R);
  const int W = R.right - R.left, H = R.bottom - R.top;
  const UniqueScreenDc Screen(GetDC(nullptr));
  const UniqueMemoryDc Memory(CreateCompatibleDC(Screen.get()));
  BITMAPINFO Info{};
  // The positive height makes the rows run from bottom to top, the order a BMP file uses, so the
  // bits can be written out unchanged.
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, H, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  const UniqueHbitmap Picture(CreateDIBSection(Screen.get(), &Info, DIB_RGB_COLORS, &Bits, nullptr, 0));
  if (!Picture) return false;
  const HGDIOBJ Before = SelectObject(Memory.get(), Picture.get());
  BitBlt(Memory.get(), 0, 0, W, H, Screen.get(), R.left, R.top, SRCCOPY);
  // GDI may hold drawing calls back in a batch; the flush makes sure that the copy has reached
  // Bits before they are read directly.
  GdiFlush();
  // The picture must not be selected into the DC when its owner deletes it.
  SelectObject(Memory.get(), Before);
  // BMP rows are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes and gets (15 + 3) &
  // ~3 = 16.
  const DWORD Row = static_cast<DWORD>((W * 3 + 3) & ~3);
  BITMAPFILEHEADER File{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  File.bfSize = File.bfOffBits + Row * static_cast<DWORD>(H);
  std::string Bytes(reinterpret_cast<const char*>(&File), sizeof File);
  Bytes.append(reinterpret_cast<const char*>(&Info.bmiHeader), sizeof Info.bmiHeader);
  Bytes.append(static_cast<const char*>(Bits), Row * static_cast<std::size_t>(H));
  return WriteBytes(APath, Bytes.data(), Bytes.size());
}

// RegCreateKeyExW opens the key when it already exists. The value stays in the user's registry
// after the test, so a caller that changes it has to set it back itself.
bool SetDpiForNewStarts(DWORD ADpi) {
  UniqueHkey Key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, Key.put(),
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return RegSetValueExW(Key.get(), L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ADpi), sizeof ADpi) ==
         ERROR_SUCCESS;
}

std::string WindowState(const Process& AProgram) {
  std::string State = AProgram.Running() ? "running;" : "ended;";
  DWORD Thread = 0;
  for (HWND Window : AProgram.TopLevelWindows()) {
    Thread = GetWindowThreadProcessId(Window, nullptr);
    State += " window " + Utf8(ClassName(Window)) + " \"" + Utf8(WindowText(Window)) + "\"" +
             (IsWindowVisible(Window) ? " visible;" : " hidden;");
  }
  GUITHREADINFO Info{};
  Info.cbSize = sizeof Info;
  // Thread is that of the last window enumerated, and 0 if there was none. The 0 must be kept out,
  // as GetGUIThreadInfo would take it to mean the foreground thread and report another program's
  // focus.
  if (Thread && GetGUIThreadInfo(Thread, &Info)) {
    State += " focus " + Utf8(ClassName(Info.hwndFocus)) + ", active " + Utf8(ClassName(Info.hwndActive)) +
             ((Info.flags & GUI_INMENUMODE) ? ", in menu mode" : "") +
             ((Info.flags & GUI_POPUPMENUMODE) ? ", popup menu open" : "") + ";";
  }
  const HWND Front = GetForegroundWindow();
  DWORD FrontProcess = 0;
  GetWindowThreadProcessId(Front, &FrontProcess);
  State += " foreground " + Utf8(ClassName(Front)) + " \"" + Utf8(WindowText(Front)) + "\"" +
           (FrontProcess == AProgram.Id() ? " of the program" : " of process " + std::to_string(FrontProcess));
  POINT Pointer{};
  if (GetCursorPos(&Pointer)) State += "; pointer at " + std::to_string(Pointer.x) + "," + std::to_string(Pointer.y);
  return State;
}

bool SaveScreenshot(const std::wstring& APath) {
  const int Width = GetSystemMetrics(SM_CXSCREEN);
  const int Height = GetSystemMetrics(SM_CYSCREEN);
  const UniqueScreenDc Screen(GetDC(nullptr));
  const UniqueMemoryDc Memory(CreateCompatibleDC(Screen.get()));
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof Info.bmiHeader;
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  const UniqueHbitmap Bitmap(CreateDIBSection(Screen.get(), &Info, DIB_RGB_COLORS, &Bits, nullptr, 0));
  bool Ok = false;
  if (Bitmap) {
    HGDIOBJ Old = SelectObject(Memory.get(), Bitmap.get());
    BitBlt(Memory.get(), 0, 0, Width, Height, Screen.get(), 0, 0, SRCCOPY);
    SelectObject(Memory.get(), Old);
    // With 4 bytes a pixel each row is already a multiple of 4, so no padding is added: 1920 x
    // 1080 gives 8294400 bytes.
    const DWORD Size = static_cast<DWORD>(Width) * static_cast<DWORD>(Height) * 4;
    BITMAPFILEHEADER File{};
    File.bfType = 0x4D42;  // "BM"
    File.bfOffBits = sizeof File + sizeof Info.bmiHeader;
    File.bfSize = File.bfOffBits + Size;
    std::string Bytes(reinterpret_cast<const char*>(&File), sizeof File);
    Bytes.append(reinterpret_cast<const char*>(&Info.bmiHeader), sizeof Info.bmiHeader);
    Bytes.append(static_cast<const char*>(Bits), Size);
    Ok = WriteBytes(APath, Bytes.data(), Bytes.size());
  }
  return Ok;
}

// The data handle belongs to the clipboard: it is unlocked but not freed, and the text is copied
// before the clipboard is closed. Nothing is returned both when the clipboard cannot be opened and
// when it holds no text.
std::optional<std::wstring> ClipboardText() {
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::wstring> Text;
  if (HANDLE Data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* Chars = static_cast<const wchar_t*>(GlobalLock(Data))) {
      Text = Chars;
      GlobalUnlock(Data);
    }
  }
  CloseClipboard();
  return Text;
}

bool SetClipboardText(const std::wstring& AText) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // The terminating null is part of the data, as readers find the end of the text by it: "ab"
  // takes 3 * 2 = 6 bytes.
  const std::size_t Bytes = (AText.size() + 1) * sizeof(wchar_t);
  HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, Bytes);
  bool Ok = false;
  if (Memory) {
    memcpy(GlobalLock(Memory), AText.c_str(), Bytes);
    GlobalUnlock(Memory);
    Ok = SetClipboardData(CF_UNICODETEXT, Memory) != nullptr;
    // After a successful SetClipboardData the system owns the memory and it must not be freed
    // here; after a failure it is still ours.
    if (!Ok) GlobalFree(Memory);
  }
  CloseClipboard();
  return Ok;
}

namespace {

// The shipped exe is 32-bit. Where this machine (or this prefix) cannot run 32-bit programs,
// wine-env.sh says why in DADOMAT_I686_UNAVAILABLE; a run against a 32-bit program then skips
// every case before it starts, with that reason (CTest reports the run as skipped by it).
class Route32Bit : public ::testing::Environment {
public:
  void SetUp() override {
    const char* Why = std::getenv("DADOMAT_I686_UNAVAILABLE");
    DWORD Type = 0;
    // An empty variable counts as not set. If the program's type cannot be read or is not 32-bit,
    // nothing is skipped and the tests run.
    if (Why && *Why && GetBinaryTypeW(ProgramPath().c_str(), &Type) && Type == SCS_32BIT_BINARY)
      GTEST_SKIP() << "the program under test is 32-bit, and 32-bit programs cannot run here: " << Why;
  }
};

::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new Route32Bit);

}  // namespace

// AMain and AMemo are filled as the steps succeed, so after a failure they may be unset while the
// process is already running; its Process object still ends it.
void StartToHeader(Process& AProgram, const std::wstring& ADir, HWND& AMain, HWND& AMemo) {
  ASSERT_TRUE(AProgram.Start(ADir));
  AMain = AProgram.WaitForWindow();
  ASSERT_TRUE(AMain) << "no main window";
  ASSERT_TRUE(BringToFront(AMain));
  AMemo = ResultArea(AMain);
  ASSERT_TRUE(AMemo);
  const HWND Main = AMain, Memo = AMemo;
  ASSERT_TRUE(WaitUntil([&] { return ResultLines(Main).size() == 1; })) << "no header";
  ASSERT_TRUE(WaitUntil([&] { return FocusedControl(Main) == Memo; })) << "focus not in the result area";
}

}  // namespace e2e
