/*
 * Checks how a window is brought to the front and how one is found by the end of its title. The
 * first part replaces the user32 calls with functions that change a FakeDesktop and record their
 * order, so refusals by the system can be played through exactly. The second part uses real
 * windows for the title search, the stacking order and minimised windows. The fake functions reach
 * their desktop through the global gDesk, which has to be set before BringWindowToForeground is
 * called with them.
 */
#include "utils/KsUtils.h"

#include "testhilfen/Win32Hilfen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// ---- BringWindowToForeground against recorded user32 calls ---------------------------------

const HWND kTarget = reinterpret_cast<HWND>(0x100);
// Both handles are made up. They are compared and never reach Windows.
const HWND kOther = reinterpret_cast<HWND>(0x200);

// The fake window manager: which window is in front, and what each call does to it.
struct FakeDesktop {
  // The defaults describe a desktop where another window is in front and each way to change that
  // works. The table switches off what it wants refused.
  bool Iconic = false;
  HWND Foreground = kOther;
  bool AttachWorks = true;
  bool SetForegroundWorksAttached = true;
  bool SetForegroundWorksUnlocked = true;
  bool Attached = false;
  // Stands for the user's own setting. It must have this value again after each case.
  DWORD Timeout = 200000;
  std::vector<std::string> Calls;
};
// The functions in FakeOps capture nothing, so this pointer is their way to the state of the
// current case.
FakeDesktop* gDesk = nullptr;

utils::TForegroundOps FakeOps(bool ALocked) {
  utils::TForegroundOps Ops{};
  Ops.IsIconic = [](HWND) { return gDesk->Iconic; };
  Ops.Restore = [](HWND) {
    gDesk->Calls.push_back("Restore");
    gDesk->Iconic = false;
  };
  Ops.GetForegroundWindow = [] { return gDesk->Foreground; };
  // The target belongs to thread 7 and other windows to thread 9. AttachThreadInput can thus check
  // that the target's thread is joined to that of the window in front, and not the other way
  // round.
  Ops.ThreadOfWindow = [](HWND W) { return W == kTarget ? DWORD{7} : DWORD{9}; };
  Ops.AttachThreadInput = [](DWORD From, DWORD To, bool Attach) {
    EXPECT_EQ(From, 7u);
    EXPECT_EQ(To, 9u);
    // Recorded before the refusal below, so a failed attempt appears in the order as well.
    gDesk->Calls.push_back(Attach ? "Attach" : "Detach");
    if (!gDesk->AttachWorks) return false;
    gDesk->Attached = Attach;
    return true;
  };
  Ops.BringWindowToTop = [](HWND W) {
    EXPECT_EQ(W, kTarget);
    gDesk->Calls.push_back("BringWindowToTop");
  };
  Ops.SetForegroundWindow = [](HWND W) {
    gDesk->Calls.push_back("SetForegroundWindow");
    // Models the foreground lock. While the threads are joined one switch decides; otherwise the
    // call needs a time-out of 0 and the second switch. A refused call changes nothing and reports
    // nothing, so success shows only in which window is in front.
    const bool Allowed = gDesk->Attached ? gDesk->SetForegroundWorksAttached
                                         : (gDesk->Timeout == 0 && gDesk->SetForegroundWorksUnlocked);
    if (Allowed) gDesk->Foreground = W;
  };
  Ops.GetForegroundLockTimeout = [] {
    gDesk->Calls.push_back("GetTimeout");
    return gDesk->Timeout;
  };
  Ops.SetForegroundLockTimeout = [](DWORD T) {
    gDesk->Calls.push_back("SetTimeout " + std::to_string(T));
    gDesk->Timeout = T;
  };
  Ops.ForegroundLocked = ALocked;
  return Ops;
}

struct ForegroundCase {
  const char* What;
  bool Locked;
  FakeDesktop Desk;
  std::vector<std::string> Calls;
  bool Result;
};

TEST(BringWindowToForeground, CallOrderTable) {
  // The arguments follow the order of the state: minimised, window in front, attaching works, the
  // call works while attached, the call works with the time-out at 0.
  auto Desk = [](bool Iconic, HWND Fg, bool Attach, bool Attached, bool Unlocked) {
    FakeDesktop D;
    D.Iconic = Iconic;
    D.Foreground = Fg;
    D.AttachWorks = Attach;
    D.SetForegroundWorksAttached = Attached;
    D.SetForegroundWorksUnlocked = Unlocked;
    return D;
  };
  // The old time-out is read first and written back last, here 200000. Leaving out the last step
  // would change a setting of the whole desktop.
  const std::vector<std::string> Fallback = {"GetTimeout", "SetTimeout 0", "BringWindowToTop",
                                             "SetForegroundWindow", "SetTimeout 200000"};
  auto Then = [](std::vector<std::string> A, const std::vector<std::string>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
  };
  const std::vector<std::string> AttachTry = {"Attach", "BringWindowToTop", "SetForegroundWindow",
                                              "Detach"};
  // When the attached call is refused, the threads are separated again before the time-out is set
  // to 0, and the second call succeeds. In the last row there is no lock handling, so the time-out
  // stays at 200000, the fake refuses and the result is false.
  const ForegroundCase Cases[] = {
      {"already in front: nothing raised", true, Desk(false, kTarget, true, true, true), {}, true},
      {"already in front but minimised: restored only", true, Desk(true, kTarget, true, true, true),
       {"Restore"}, true},
      {"attach works: timeout untouched", true, Desk(false, kOther, true, true, true), AttachTry,
       true},
      {"minimised, attach works", true, Desk(true, kOther, true, true, true),
       Then({"Restore"}, AttachTry), true},
      {"attach fails: timeout dance", true, Desk(false, kOther, false, true, true),
       Then({"Attach"}, Fallback), true},
      {"attached call refused: timeout dance", true, Desk(false, kOther, true, false, true),
       Then(AttachTry, Fallback), true},
      {"everything refused: false, timeout restored", true, Desk(false, kOther, true, false, false),
       Then(AttachTry, Fallback), false},
      {"no foreground lock: plain calls", false, Desk(false, kOther, true, true, true),
       {"BringWindowToTop", "SetForegroundWindow"}, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // A copy, because the calls change the desktop and the table is const.
    FakeDesktop D = C.Desk;
    gDesk = &D;
    const bool Result = utils::BringWindowToForeground(kTarget, FakeOps(C.Locked));
    EXPECT_EQ(Result, C.Result);
    EXPECT_EQ(D.Calls, C.Calls);
    EXPECT_EQ(D.Timeout, 200000u) << "the lock time-out must always be restored";
    EXPECT_FALSE(D.Iconic);
    EXPECT_FALSE(D.Attached) << "input queues left joined";
    gDesk = nullptr;
  }
}

// ---- Real windows ---------------------------------------------------------------------------

const wchar_t kClass[] = L"DadomatKsUtilsTestWindow";

// The class is registered with the first window and kept, as registering the same name again would
// fail. The caller destroys the window.
HWND MakeWindow(const std::wstring& ATitle, bool AVisible = false) {
  static bool Registered = false;
  if (!Registered) {
    WNDCLASSW Class{};
    Class.lpfnWndProc = DefWindowProcW;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = kClass;
    RegisterClassW(&Class);
    Registered = true;
  }
  return CreateWindowExW(0, kClass, ATitle.c_str(), WS_OVERLAPPEDWINDOW | (AVisible ? WS_VISIBLE : 0),
                         10, 10, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// A text no other window on this desktop ends with.
std::wstring UniqueText() {
  // The process id keeps windows of another test run on the same desktop from matching.
  return L"Dadomat V1.01 #" + std::to_wstring(GetCurrentProcessId());
}

TEST(FindWindowByTitleEnd, TitleTable) {
  const std::wstring T = UniqueText();
  struct Case {
    std::wstring Title;
    bool Match;
  };
  // The fourth title does end with the text, but an earlier occurrence in it is enough to rule the
  // window out. For the limit, take a text of 20 characters: 240 letters before it make 260 and
  // match, 241 make 261, the last character is cut off and the end no longer fits.
  const Case Cases[] = {
      {T, true},
      {L"Würfel - " + T, true},
      {T + L" - Hilfe", false},
      {L"x" + T + L"x" + T, false},
      {std::wstring(260 - T.size(), L'a') + T, true},
      {std::wstring(261 - T.size(), L'a') + T, false},  // seen cut to 260 characters
      {std::wstring(300, L'a') + T, false},
  };
  // The text contains capitals, so its lower-case form differs and must not be found.
  std::wstring Lower = T;
  for (auto& Ch : Lower) Ch = static_cast<wchar_t>(towlower(Ch));
  for (const auto& C : Cases) {
    SCOPED_TRACE("title of " + std::to_string(C.Title.size()) + " characters");
    const HWND W = MakeWindow(C.Title);
    ASSERT_NE(W, nullptr);
    // The windows here are created without WS_VISIBLE, so the search has to take in hidden windows
    // too.
    EXPECT_EQ(utils::FindWindowByTitleEnd(T), C.Match ? W : nullptr);
    EXPECT_EQ(utils::FindWindowByTitleEnd(Lower), nullptr) << "other letter case";
    DestroyWindow(W);
  }
  EXPECT_EQ(utils::FindWindowByTitleEnd(T), nullptr) << "all test windows are gone";
}

TEST(FindWindowByTitleEnd, EmptyTextMatchesNothing) {
  // Each title ends with an empty text, so without a special rule some window would be returned.
  const HWND W = MakeWindow(L"irgendwas");
  EXPECT_EQ(utils::FindWindowByTitleEnd(L""), nullptr);
  DestroyWindow(W);
}

TEST(FindWindowByTitleEnd, TheUppermostMatchWins) {
  const std::wstring T = UniqueText();
  const HWND A = MakeWindow(L"A " + T);
  const HWND B = MakeWindow(L"B " + T);
  ASSERT_TRUE(A && B);
  // Changes the stacking order alone: no move, no resize, no activation. Raising first one and
  // then the other shows that the order of creation does not decide.
  SetWindowPos(A, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(utils::FindWindowByTitleEnd(T), A);
  SetWindowPos(B, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(utils::FindWindowByTitleEnd(T), B);
  DestroyWindow(A);
  DestroyWindow(B);
}

// With a class, windows of other classes do not count, not even the uppermost match.
TEST(FindWindowOfClassByTitleEnd, OnlyTheGivenClass) {
  const std::wstring T = UniqueText();
  const HWND Own = MakeWindow(L"A " + T);
  const HWND Other = CreateWindowExW(0, L"STATIC", (L"B " + T).c_str(), WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_TRUE(Own && Other);
  SetWindowPos(Other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Confirms that the STATIC window is the uppermost match, so the next line passes only if the
  // class is really checked.
  EXPECT_EQ(utils::FindWindowByTitleEnd(T), Other);
  EXPECT_EQ(utils::FindWindowOfClassByTitleEnd(kClass, T), Own);
  EXPECT_EQ(utils::FindWindowOfClassByTitleEnd(L"STATIC", T), Other);
  EXPECT_EQ(utils::FindWindowOfClassByTitleEnd(kClass, L""), nullptr);
  DestroyWindow(Own);
  EXPECT_EQ(utils::FindWindowOfClassByTitleEnd(kClass, T), nullptr);
  DestroyWindow(Other);
}

TEST(BringWindowToForeground, RestoresAMinimisedWindowAndPutsItInFront) {
  const HWND Front = MakeWindow(L"vorne", true);
  const HWND Target = MakeWindow(L"Ziel", true);
  ASSERT_TRUE(Front && Target);
  ShowWindow(Target, SW_MINIMIZE);
  SetForegroundWindow(Front);
  // Minimising and the change of the front window may take effect late. Without both in place the
  // call would have less to do than the test claims.
  ASSERT_TRUE(testhilfen::WaitUntil([&] { return IsIconic(Target) && GetForegroundWindow() == Front; }, 5s));

  EXPECT_TRUE(utils::BringWindowToForeground(Target));
  EXPECT_FALSE(IsIconic(Target));
  EXPECT_EQ(GetForegroundWindow(), Target);
  // The second call meets a window that is already in front and must still report success.
  EXPECT_TRUE(utils::BringWindowToForeground(Target)) << "already in front";
  DestroyWindow(Target);
  DestroyWindow(Front);
}

TEST(BringWindowToForeground, FalseForAHandleThatIsNoWindow) {
  const HWND W = MakeWindow(L"weg");
  // The handle is not null but no longer names a window, as happens when a window closes between
  // being found and being raised.
  DestroyWindow(W);
  EXPECT_FALSE(utils::BringWindowToForeground(W));
}

}  // namespace
