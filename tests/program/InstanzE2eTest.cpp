// A running copy and further starts of the program: the hand-off, the close request, and the
// guard's end.
#include <gtest/gtest.h>

#include "e2e/Treiber.h"
#include "komponenten/Handles.h"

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

// Two starts at once, the second while the first copy holds the mutex but has no titled,
// visible window yet: the second start waits for the window instead of ending with nothing
// written, writes its request only then (a request written before the running copy's watcher
// has run would be dropped as stale), and the running copy takes it. Nothing hangs, and there
// is one main window throughout. Which of the two reaches the mutex first is the system's
// choice, not the order of the two calls (under Wine the later process won 7 and 14 times in
// two series of 40), so the start that ends is the second one, whichever it is.
TEST_F(Instanz, ASecondStartBeforeTheWindowIsUpWaitsForItAndItsRequestIsTaken) {
  const UniqueKernelHandle Created(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHkey Root;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_NOTIFY, Root.put()), ERROR_SUCCESS);
  ASSERT_EQ(RegNotifyChangeKeyValue(Root.get(), FALSE, REG_NOTIFY_CHANGE_NAME, Created.get(), TRUE),
            ERROR_SUCCESS);

  Process Starts[2];
  ASSERT_TRUE(Starts[0].Start(StartOptions{}));
  ASSERT_TRUE(Starts[1].Start(StartOptions{}));
  EXPECT_EQ(TitledWindows(), 0) << "too late: the running copy's window was already up";
  ASSERT_TRUE(WaitUntil([&] { return !Starts[0].Running() || !Starts[1].Running(); }, 20s))
      << "neither start ended";
  const int Second = Starts[0].Running() ? 1 : 0;
  Process& Ended = Starts[Second];
  Process& First = Starts[1 - Second];
  EXPECT_EQ(Ended.WaitForExit(), std::optional<DWORD>(0));
  ASSERT_TRUE(First.Running()) << "both starts ended";
  // Ended only once the running copy's window was there to answer it.
  EXPECT_EQ(TitledWindows(), 1);
  EXPECT_EQ(WaitForSingleObject(Created.get(), 0), WAIT_OBJECT_0) << "the second start wrote nothing";
  EXPECT_TRUE(WaitUntil([] { return !MailboxExists(); }, 3s)) << "the request was never taken";
  const HWND Main = First.WaitForWindow();
  ASSERT_NE(Main, nullptr);
  EXPECT_TRUE(HoldsFor([] { return TitledWindows() == 1; })) << "a second main window";
  EXPECT_TRUE(First.Running());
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
