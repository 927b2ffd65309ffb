// A running copy and further starts of the program: the hand-off, the close request, and the
// guard's end.
#include <gtest/gtest.h>

#include "e2e/Treiber.h"
#include "komponenten/Handles.h"
#include "registry/KsRegistry.h"
#include "testhilfen/PostfachHilfen.h"
#include "utils/Identitaet.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using namespace e2e;

// Leaves ProgramClose = "1" in the mailbox, as another copy's close request would.
bool WriteCloseRequest() {
  const wchar_t One[] = L"1";
  return RegSetKeyValueW(HKEY_CURRENT_USER, kPostfach, L"ProgramClose", REG_SZ, One, sizeof(One)) == ERROR_SUCCESS;
}

bool MailboxExists() {
  UniqueHkey Key;
  return RegOpenKeyExW(HKEY_CURRENT_USER, kPostfach, 0, KEY_READ, Key.put()) == ERROR_SUCCESS;
}

bool GuardExists() {
  const UniqueKernelHandle Guard(OpenMutexW(SYNCHRONIZE, FALSE, Titel));
  return Guard.get() != nullptr;
}

// Over a list taken at once (EnumWindows): a walk from window to window ends early when the
// window it stands on goes, as a window of a start that is just ending does.
int TitledWindows() {
  int Count = 0;
  EnumWindows(
      [](HWND W, LPARAM ACount) noexcept -> BOOL {
        try {
          if (IsWindowVisible(W) && WindowText(W) == Titel) ++*reinterpret_cast<int*>(ACount);
        } catch (...) {
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Count));
  return Count;
}

// Takes the mailbox's requests, as a running copy's watcher would, until the start ends; what
// each set-focus request held goes to ATaken, and the most visible windows of the program's title
// seen at once meanwhile to AMostWindows. False when the start did not end.
bool AnfragenNehmenBisEnde(Process& AStart, std::vector<std::wstring>& ATaken, int* AMostWindows = nullptr) {
  return WaitUntil(
      [&] {
        TRegistrySettings Request;
        if (TakeRegistrySettings(kPostfach, Request)) ATaken.push_back(Request.SetFocus);
        if (AMostWindows) *AMostWindows = std::max(*AMostWindows, TitledWindows());
        return !AStart.Running();
      },
      30s);
}

// A visible window of the program's class and title on the calling thread, as a running copy
// shows it.
UniqueHwnd LaufendeKopieSpielen() {
  WNDCLASSW Class{};
  Class.lpfnWndProc = DefWindowProcW;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = kFensterklasse;
  RegisterClassW(&Class);
  return UniqueHwnd(CreateWindowExW(0, Class.lpszClassName, Titel, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80, 300,
                                    200, nullptr, nullptr, Class.hInstance, nullptr));
}

// A window of the test itself, to take the foreground away from the running copy.
class Decoy {
public:
  Decoy() {
    WNDCLASSW Class{};
    Class.lpfnWndProc = DefWindowProcW;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = L"DadomatInstanzDecoy";
    RegisterClassW(&Class);
    Wnd = CreateWindowExW(0, Class.lpszClassName, L"Ablenkung", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50,
                          50, 400, 300, nullptr, nullptr, Class.hInstance, nullptr);
  }
  ~Decoy() { DestroyWindow(Wnd); }
  HWND Wnd;
};

class Instanz : public ::testing::Test {
protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kPostfach); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kPostfach); }
};

TEST_F(Instanz, ASecondStartBringsTheRunningCopyToTheFront) {
  Process First;
  ASSERT_TRUE(First.Start(StartOptions{}));
  const HWND Main = First.WaitForWindow();
  ASSERT_NE(Main, nullptr);
  Decoy Other;
  ASSERT_TRUE(BringToFront(Other.Wnd));

  Process Second;
  ASSERT_TRUE(Second.Start(StartOptions{}));
  EXPECT_EQ(Second.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_TRUE(HoldsFor([] { return TitledWindows() == 1; })) << "the second start showed a main window of its own";
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main; }, 5s))
      << "foreground is \"" << testing::PrintToString(WindowText(GetForegroundWindow())) << "\"";
  // The take that emptied the key deleted it before the window was asked to the front.
  EXPECT_FALSE(MailboxExists()) << "the mailbox key outlived the take";
  EXPECT_TRUE(HoldsFor([&] { return GetForegroundWindow() == Main; })) << "the running copy did not stay in front";
  EXPECT_TRUE(HoldsFor([&] { return First.Running(); })) << "the running copy ended";
}

TEST_F(Instanz, ASecondStartRestoresAMinimisedCopy) {
  Process First;
  ASSERT_TRUE(First.Start(StartOptions{}));
  const HWND Main = First.WaitForWindow();
  ASSERT_NE(Main, nullptr);
  ShowWindow(Main, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(Main) != FALSE; }, 5s));

  Process Second;
  ASSERT_TRUE(Second.Start(StartOptions{}));
  EXPECT_EQ(Second.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(Main) && GetForegroundWindow() == Main; }, 5s));
}

TEST_F(Instanz, TheCloseRequestEndsTheCopyWithCodeZero) {
  Process First;
  ASSERT_TRUE(First.Start(StartOptions{}));
  ASSERT_NE(First.WaitForWindow(), nullptr);
  ASSERT_TRUE(WriteCloseRequest());
  EXPECT_EQ(First.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_FALSE(MailboxExists()) << "the emptied mailbox key outlived the program";
}

// A second start while the first copy holds the guard but has no visible window yet waits for
// that window, writes its request only then (a request written before the running copy's watcher
// has dropped the stale ones would be dropped with them), and the running copy answers it by
// coming to the front. The test holds the mailbox's lock to put the steps in order: with a stale
// request pending, the first copy's start-up stops at the take that drops it, before its window
// is shown, while the second start is made; the lock then goes to that take and comes back to
// the test before the second start can write; the test gives it up once a window of its own is
// in front, which only the answered request takes from it.
TEST_F(Instanz, ASecondStartBeforeTheWindowIsUpWaitsForItAndItsRequestIsAnswered) {
  const wchar_t Stale[] = L"alt";
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kPostfach, L"ProgramParameters", REG_SZ, Stale, sizeof(Stale)),
            ERROR_SUCCESS);
  testhilfen::TPostfachSperre Lock(kPostfach);
  ASSERT_TRUE(Lock.Hold());
  Process First;
  ASSERT_TRUE(First.Start(StartOptions{}));
  ASSERT_TRUE(WaitUntil([] { return GuardExists(); }, 15s)) << "the first copy made no guard";
  Process Second;
  ASSERT_TRUE(Second.Start(StartOptions{}));
  EXPECT_TRUE(HoldsFor([&] { return TitledWindows() == 0 && Second.Running(); }, 300ms))
      << "the first copy's window came up, or the second start ended, before the stale request was dropped";
  // Handed to the take that waits for it, and back; again while that take has not come to wait.
  ASSERT_TRUE(WaitUntil([&] {
    Lock.Release();
    return Lock.Hold() && !MailboxExists();
  })) << "the stale request was never dropped";
  const testhilfen::THkcuUnterschluessel Created;
  ASSERT_TRUE(Created.Armed());
  const HWND Main = First.WaitForWindow();
  ASSERT_NE(Main, nullptr);
  Decoy Other;
  ASSERT_TRUE(BringToFront(Other.Wnd));
  EXPECT_TRUE(HoldsFor([&] { return GetForegroundWindow() == Other.Wnd; }, 200ms));
  ASSERT_TRUE(Second.Running()) << "the second start ended before it could write";
  Lock.Release();

  EXPECT_EQ(Second.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_TRUE(Created.Fired()) << "the second start wrote nothing";
  EXPECT_TRUE(WaitUntil([] { return !MailboxExists(); }, 3s)) << "the request was never taken";
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main; }, 5s)) << "the request was not answered";
  EXPECT_TRUE(HoldsFor([&] { return GetForegroundWindow() == Main; })) << "the running copy did not stay in front";
  EXPECT_TRUE(HoldsFor([&] { return TitledWindows() == 1 && First.Running(); })) << "a second main window";
}

TEST_F(Instanz, AfterTheFirstCopyEndedTheNextStartIsAFirstCopy) {
  {
    Process First;
    ASSERT_TRUE(First.Start(StartOptions{}));
    const HWND Main = First.WaitForWindow();
    ASSERT_NE(Main, nullptr);
    PostMessageW(Main, WM_CLOSE, 0, 0);
    ASSERT_EQ(First.WaitForExit(), std::optional<DWORD>(0));
  }
  Process Next;
  ASSERT_TRUE(Next.Start(StartOptions{}));
  EXPECT_NE(Next.WaitForWindow(), nullptr);
  EXPECT_TRUE(HoldsFor([&] { return Next.Running(); })) << "the next start ended as if a copy still ran";
}

// A start while the running copy closes: the guard it finds is still the old copy's, and comes
// free when that copy has ended. The test holds a handle to the guard, so that it outlives the
// old copy however the two starts interleave (a start in a real overlap holds it itself). The
// start must then run as the first copy: its own window, the only one, and a further start
// hands over to it, which shows that it holds the guard.
TEST_F(Instanz, AStartWhileTheRunningCopyClosesBecomesTheFirstCopy) {
  Process Old;
  ASSERT_TRUE(Old.Start(StartOptions{}));
  const HWND OldMain = Old.WaitForWindow();
  ASSERT_NE(OldMain, nullptr);
  const UniqueKernelHandle Guard(OpenMutexW(SYNCHRONIZE, FALSE, Titel));
  ASSERT_NE(Guard.get(), nullptr);
  PostMessageW(OldMain, WM_CLOSE, 0, 0);
  Process New;
  ASSERT_TRUE(New.Start(StartOptions{}));
  ASSERT_EQ(Old.WaitForExit(), std::optional<DWORD>(0));
  const HWND Main = New.WaitForWindow();
  ASSERT_NE(Main, nullptr) << "the start during the close ended without a window";
  EXPECT_TRUE(HoldsFor([&] { return New.Running() && TitledWindows() == 1; }));

  Process Further;
  ASSERT_TRUE(Further.Start(StartOptions{}));
  EXPECT_EQ(Further.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_TRUE(HoldsFor([&] { return New.Running() && TitledWindows() == 1; }))
      << "the further start did not hand over to the new first copy (new copy running: " << New.Running()
      << ", windows of the title: " << TitledWindows() << ")";
}

TEST_F(Instanz, StaleRequestsAreDroppedAtStart) {
  ASSERT_TRUE(WriteCloseRequest());
  Process First;
  ASSERT_TRUE(First.Start(StartOptions{}));
  ASSERT_NE(First.WaitForWindow(), nullptr);
  EXPECT_TRUE(WaitUntil([] { return !MailboxExists(); }, 3s));
  EXPECT_TRUE(HoldsFor([&] { return First.Running(); })) << "a close request from before the start was acted on";
}

// A top-level window of the test's own, of a class other than the program's.
HWND ForeignWindow(const std::wstring& ATitle, bool AVisible) {
  WNDCLASSW Class{};
  Class.lpfnWndProc = DefWindowProcW;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = L"DadomatInstanzFremd";
  RegisterClassW(&Class);
  return CreateWindowExW(0, Class.lpszClassName, ATitle.c_str(), WS_OVERLAPPEDWINDOW | (AVisible ? WS_VISIBLE : 0),
                         60, 60, 300, 200, nullptr, nullptr, Class.hInstance, nullptr);
}

// The guard, created and held by the test until the end of the scope, where it is released:
// a handle closed while its mutex is owned would leave it owned for the test's next case.
class HeldGuard {
public:
  HeldGuard()
      : FMutex(CreateMutexW(nullptr, TRUE, Titel)), FCreated(FMutex && GetLastError() != ERROR_ALREADY_EXISTS) {}
  ~HeldGuard() {
    if (FCreated) ReleaseMutex(FMutex.get());
  }
  bool Created() const { return FCreated; }

private:
  UniqueKernelHandle FMutex;
  const bool FCreated;
};

// With the guard held (by the test, as by a copy that is still starting) and no window of the
// program's own class, a second start waits out its bound; then the title rule decides, over the
// windows of every class, visible or hidden. The test takes the request as the running copy's
// watcher would, so that the start ends as handed over. The titles that must not match are
// shown together, visible and hidden, to one start: one that matched would be written, and
// with none of them matching no other window does either, as with no window at all.
TEST_F(Instanz, TheTitleRuleDecidesOverWindowsOfAnyClass) {
  struct Window {
    const wchar_t* Title;
    bool Visible;
  };
  struct Row {
    const char* Name;
    std::vector<Window> Windows;
    bool Writes;
  };
  const Row Rows[] = {
      {"the title itself", {{L"Dadomat V1.01", true}}, true},
      {"text before it", {{L"Notizen - Dadomat V1.01", true}}, true},
      {"hidden", {{L"Dadomat V1.01", false}}, true},
      {"text after it, other letter case, twice",
       {{L"Dadomat V1.01 - Kopie", true}, {L"dadomat v1.01", true}, {L"Dadomat V1.01 und Dadomat V1.01", true},
        {L"Dadomat V1.01 - Kopie", false}, {L"dadomat v1.01", false}, {L"Dadomat V1.01 und Dadomat V1.01", false}},
       false},
  };
  const HeldGuard Guard;
  ASSERT_TRUE(Guard.Created());
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    std::vector<UniqueHwnd> Foreign;
    for (const Window& W : R.Windows) {
      Foreign.emplace_back(ForeignWindow(W.Title, W.Visible));
      ASSERT_NE(Foreign.back().get(), nullptr);
    }
    Process Second;
    ASSERT_TRUE(Second.Start(StartOptions{}));
    std::vector<std::wstring> Taken;
    EXPECT_TRUE(AnfragenNehmenBisEnde(Second, Taken)) << "the second start did not end";
    EXPECT_EQ(Second.WaitForExit(), std::optional<DWORD>(0));
    const std::vector<std::wstring> Expected = R.Writes ? std::vector<std::wstring>{L"1"} : std::vector<std::wstring>{};
    EXPECT_EQ(Taken, Expected) << "the set-focus requests written";
    EXPECT_FALSE(MailboxExists());
  }
}

// A copy that is closing, played by the test: it holds the guard, shows the program's window,
// takes no request, and closes its guard handle without releasing the guard, which stays owned
// until its thread ends 3 s later. The start writes a request that nobody takes, waits for the
// guard, and goes on as the first copy: its own window, the stale request dropped.
TEST_F(Instanz, AStartWhoseRequestIsNotTakenBecomesTheFirstCopyWhenTheGuardComesFree) {
  std::atomic<bool> Shown{false};
  std::atomic<bool> CloseGuard{false};
  std::thread Closing([&] {
    HANDLE Mutex = CreateMutexW(nullptr, TRUE, Titel);
    const UniqueHwnd Wnd = LaufendeKopieSpielen();
    Shown = Mutex && Wnd;
    while (!CloseGuard) Sleep(1);
    CloseHandle(Mutex);
    const ULONGLONG End = GetTickCount64() + 3000;
    while (GetTickCount64() < End) {
      MSG Msg;
      while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
      Sleep(5);
    }
  });
  struct Join {
    std::thread& T;
    std::atomic<bool>& Close;
    ~Join() {
      Close = true;
      T.join();
    }
  } JoinAtEnd{Closing, CloseGuard};
  ASSERT_TRUE(WaitUntil([&] { return Shown.load(); }, 5s));
  Process Second;
  ASSERT_TRUE(Second.Start(StartOptions{}));
  // Written only after the start has opened the guard, which keeps the guard alive from here.
  ASSERT_TRUE(WaitUntil(
      [] {
        return RegGetValueW(HKEY_CURRENT_USER, kPostfach, L"ProgramSetFocus", RRF_RT_REG_SZ, nullptr, nullptr,
                            nullptr) == ERROR_SUCCESS;
      },
      30s))
      << "the start wrote no request";
  CloseGuard = true;
  const HWND Main = Second.WaitForWindow(Titel, 30s);
  ASSERT_NE(Main, nullptr) << "the start ended without a window";
  EXPECT_TRUE(WaitUntil([] { return !MailboxExists(); }, 3s)) << "the stale request was not dropped";
  EXPECT_TRUE(HoldsFor([&] { return Second.Running() && TitledWindows() == 1; }));
  PostMessageW(Main, WM_CLOSE, 0, 0);
  EXPECT_EQ(Second.WaitForExit(), std::optional<DWORD>(0));
}

// The first copy gives the guard up when it ends, before its windows are destroyed: released,
// not left to be abandoned when its main thread ends.
TEST_F(Instanz, TheFirstCopyReleasesTheGuardWhenItEnds) {
  Process First;
  ASSERT_TRUE(First.Start(StartOptions{}));
  const HWND Main = First.WaitForWindow();
  ASSERT_NE(Main, nullptr);
  const UniqueKernelHandle Guard(OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, Titel));
  ASSERT_NE(Guard.get(), nullptr);
  PostMessageW(Main, WM_CLOSE, 0, 0);
  ASSERT_EQ(First.WaitForExit(), std::optional<DWORD>(0));
  const DWORD Wait = WaitForSingleObject(Guard.get(), 0);
  EXPECT_EQ(Wait, static_cast<DWORD>(WAIT_OBJECT_0)) << (Wait == WAIT_ABANDONED ? "abandoned" : "still owned");
  if (Wait == WAIT_OBJECT_0 || Wait == WAIT_ABANDONED) ReleaseMutex(Guard.get());
}

// A copy running as administrator: its guard exists, but this user may not open it (played by
// the test: the guard made with a security that denies every access, and a window of the
// program's class and title). The start is a second one without a mutex to wait on: it writes its
// request to the window found, shows nothing, and ends with exit code 0.
TEST_F(Instanz, AGuardThisUserMayNotOpenMeansACopyRuns) {
  const UniqueKernelHandle Guard = testhilfen::VerweigerteSperre(Titel);
  ASSERT_TRUE(Guard) << "the guard could not be made";
  ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "a copy runs already";
  struct Release {
    HANDLE M;
    ~Release() { ReleaseMutex(M); }
  } ReleaseAtEnd{Guard.get()};
  const UniqueHwnd Running = LaufendeKopieSpielen();
  ASSERT_NE(Running.get(), nullptr);

  Process Second;
  ASSERT_TRUE(Second.Start(StartOptions{}));
  std::vector<std::wstring> Taken;
  // Counted while the start runs: once it has ended it can show nothing.
  int MostWindows = 0;
  EXPECT_TRUE(AnfragenNehmenBisEnde(Second, Taken, &MostWindows)) << "the start runs as a second copy of its own";
  EXPECT_EQ(Second.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_EQ(Taken, std::vector<std::wstring>{L"1"}) << "the set-focus requests written";
  EXPECT_EQ(MostWindows, 1) << "the start showed a window";
}

}  // namespace
