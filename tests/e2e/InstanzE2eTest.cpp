// A running copy and further starts of the program: the hand-off, the close request, and the
// guard's end.
#include <gtest/gtest.h>

#include "e2e/Treiber.h"
#include "komponenten/Handles.h"
#include "testhilfen/PostfachHilfen.h"

namespace {

using namespace e2e;

// Leaves ProgramClose = "1" in the mailbox, as another copy's close request would.
bool WriteCloseRequest() {
  const wchar_t One[] = L"1";
  return RegSetKeyValueW(HKEY_CURRENT_USER, L"Dadomat", L"ProgramClose", REG_SZ, One, sizeof(One)) == ERROR_SUCCESS;
}

bool MailboxExists() {
  UniqueHkey Key;
  return RegOpenKeyExW(HKEY_CURRENT_USER, L"Dadomat", 0, KEY_READ, Key.put()) == ERROR_SUCCESS;
}

bool GuardExists() {
  const UniqueKernelHandle Guard(OpenMutexW(SYNCHRONIZE, FALSE, Titel));
  return Guard.get() != nullptr;
}

int TitledWindows() {
  int Count = 0;
  for (HWND W = FindWindowW(nullptr, nullptr); W; W = GetWindow(W, GW_HWNDNEXT)) {
    if (IsWindowVisible(W) && WindowText(W) == Titel) ++Count;
  }
  return Count;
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
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Dadomat"); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Dadomat"); }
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
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Dadomat", L"ProgramParameters", REG_SZ, Stale, sizeof(Stale)),
            ERROR_SUCCESS);
  testhilfen::TPostfachSperre Lock(L"Dadomat");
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
      << "the further start did not hand over to the new first copy";
}

TEST_F(Instanz, StaleRequestsAreDroppedAtStart) {
  ASSERT_TRUE(WriteCloseRequest());
  Process First;
  ASSERT_TRUE(First.Start(StartOptions{}));
  ASSERT_NE(First.WaitForWindow(), nullptr);
  EXPECT_TRUE(WaitUntil([] { return !MailboxExists(); }, 3s));
  EXPECT_TRUE(HoldsFor([&] { return First.Running(); })) << "a close request from before the start was acted on";
}

}  // namespace
