// A second start's wait for the running copy's window, against a stand-in for the first copy:
// a thread that owns the guard's mutex and shows a window of its own, or ends without one.
#include "program/Instanz.h"

#include "komponenten/Handles.h"
#include "registry/KsRegistry.h"
#include "utils/KsUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::wstring kName = L"DadomatInstanzTest" + std::to_wstring(GetCurrentProcessId());
// The first copy's own window class; foreign windows are of other classes.
constexpr wchar_t kKlasse[] = L"DadomatInstanzTestKopie";

const wchar_t* KlasseRegistriert() {
  static const ATOM Atom = [] {
    WNDCLASSW Class{};
    Class.lpfnWndProc = DefWindowProcW;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = kKlasse;
    return RegisterClassW(&Class);
  }();
  (void)Atom;
  return kKlasse;
}

// The first copy: owns the mutex from its start; after ATitleAfterMs (negative: never) its
// window gets the title and is shown; when told to stop, it releases the mutex or, by default,
// ends owning it, which abandons it.
class FirstCopy {
public:
  explicit FirstCopy(int ATitleAfterMs, bool AReleases = false)
      : FTitleAfterMs(ATitleAfterMs), FReleases(AReleases) {
    FThread.reset(CreateThread(nullptr, 0, &FirstCopy::Run, this, 0, nullptr));
    while (!FOwning) Sleep(1);
  }
  ~FirstCopy() {
    FStop = true;
    WaitForSingleObject(FThread.get(), INFINITE);
  }
  void Stop() { FStop = true; }
  std::atomic<HWND> Window{nullptr};

private:
  static DWORD WINAPI Run(void* AThis) noexcept {
    auto* Self = static_cast<FirstCopy*>(AThis);
    // Closed at the end; released only when asked to, else the thread ends owning it.
    const UniqueKernelHandle Mutex(CreateMutexW(nullptr, TRUE, kName.c_str()));
    const HWND Wnd = CreateWindowExW(0, KlasseRegistriert(), L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
    Self->FOwning = true;
    const ULONGLONG Begin = GetTickCount64();
    while (!Self->FStop) {
      if (Self->FTitleAfterMs >= 0 && !Self->Window && GetTickCount64() - Begin >= ULONGLONG(Self->FTitleAfterMs)) {
        SetWindowTextW(Wnd, (L"Test " + kName).c_str());
        ShowWindow(Wnd, SW_SHOWNOACTIVATE);
        Self->Window = Wnd;
      }
      MSG Msg;
      while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
      Sleep(5);
    }
    DestroyWindow(Wnd);
    if (Self->FReleases) ReleaseMutex(Mutex.get());
    return 0;
  }

  const int FTitleAfterMs;
  const bool FReleases;
  UniqueKernelHandle FThread;
  std::atomic<bool> FOwning{false};
  std::atomic<bool> FStop{false};
};

double Since(std::chrono::steady_clock::time_point ABegin) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ABegin).count();
}

TEST(LaufendeKopie, AWindowThatGetsItsTitleLaterIsWaitedFor) {
  FirstCopy First(400);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  const TLaufendeKopie Found = LaufendeKopieAbwarten(Mine.get(), kKlasse, kName, 20000);
  EXPECT_FALSE(Found.Beendet);
  EXPECT_NE(Found.Fenster, nullptr);
  EXPECT_EQ(Found.Fenster, First.Window.load());
  EXPECT_TRUE(IsWindowVisible(Found.Fenster));
  EXPECT_FALSE(ReleaseMutex(Mine.get())) << "the wait took a mutex the first copy still holds";
}

// A window of another program whose title ends the same way, above the first copy's window in Z
// order: hidden, it must not hold the wait up until its bound; visible (a folder of that name),
// it must not be taken for the running copy, which would hand it the foreground.
TEST(LaufendeKopie, AForeignWindowWithTheSameTitleEndIsNotTheRunningCopy) {
  for (const bool Visible : {false, true}) {
    SCOPED_TRACE(Visible ? "visible" : "hidden");
    FirstCopy First(0);
    while (!First.Window) Sleep(1);
    const HWND Foreign = CreateWindowExW(0, L"STATIC", (L"Ordner " + kName).c_str(),
                                         WS_OVERLAPPED | (Visible ? WS_VISIBLE : 0), 0, 0, 100, 100, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(Foreign, nullptr);
    SetWindowPos(Foreign, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(utils::FindWindowByTitleEnd(kName), Foreign) << "the foreign window is not the first match";
    const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // A bound the wait never needs with the first copy's window up: ending at it would mean it
    // waited on the foreign window.
    const TLaufendeKopie Found = LaufendeKopieAbwarten(Mine.get(), kKlasse, kName, 3000);
    EXPECT_EQ(Found.Fenster, First.Window.load());
    EXPECT_FALSE(Found.Beendet);
    DestroyWindow(Foreign);
  }
}

// A first copy that ends while a start waits for its window, its thread abandoning the mutex or
// releasing it first: the wait ends with it, long before its bound, and leaves the waiting
// thread owning the mutex, as the new first copy.
TEST(LaufendeKopie, AFirstCopyThatEndsHandsTheMutexToTheWait) {
  constexpr DWORD Bound = 60000;
  for (const bool Releases : {false, true}) {
    SCOPED_TRACE(Releases ? "released" : "abandoned");
    const UniqueKernelHandle Mine = [&] {
      FirstCopy First(-1, Releases);
      UniqueKernelHandle Handle(CreateMutexW(nullptr, TRUE, kName.c_str()));
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
      return Handle;
    }();
    ASSERT_NE(Mine.get(), nullptr);
    const auto Begin = std::chrono::steady_clock::now();
    const TLaufendeKopie Found = LaufendeKopieAbwarten(Mine.get(), kKlasse, kName, Bound);
    EXPECT_TRUE(Found.Beendet);
    EXPECT_EQ(Found.Fenster, nullptr);
    EXPECT_LT(Since(Begin), Bound / 2) << "waited for a copy that had ended";
    // Only the owner can release it.
    EXPECT_TRUE(ReleaseMutex(Mine.get())) << "the waiting thread does not own the mutex";
  }
}

// The same while the wait runs: the first copy ends after the wait has begun.
TEST(LaufendeKopie, AFirstCopyThatEndsDuringTheWaitHandsTheMutexOn) {
  constexpr DWORD Bound = 60000;
  FirstCopy First(-1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  const UniqueKernelHandle Ender(CreateThread(
      nullptr, 0,
      [](void* AFirst) noexcept -> DWORD {
        Sleep(300);
        static_cast<FirstCopy*>(AFirst)->Stop();
        return 0;
      },
      &First, 0, nullptr));
  const TLaufendeKopie Found = LaufendeKopieAbwarten(Mine.get(), kKlasse, kName, Bound);
  WaitForSingleObject(Ender.get(), INFINITE);
  EXPECT_TRUE(Found.Beendet);
  EXPECT_TRUE(ReleaseMutex(Mine.get())) << "the waiting thread does not own the mutex";
}

// Nobody shows a window: the wait ends at its bound with nothing, the mutex still held.
TEST(LaufendeKopie, NoWindowWithinTheBoundGivesNothing) {
  FirstCopy First(-1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  const TLaufendeKopie Found = LaufendeKopieAbwarten(Mine.get(), kKlasse, kName, 200);
  EXPECT_EQ(Found.Fenster, nullptr);
  EXPECT_FALSE(Found.Beendet);
}

// The running copy's side of the mailbox kName: takes every request as its watcher would, and
// keeps what it took.
class Taker {
public:
  Taker()
      : FThread([this] {
          while (!FStop) {
            TRegistrySettings R;
            if (TakeRegistrySettings(kName, R)) FTaken.push_back(R.SetFocus);
            Sleep(5);
          }
        }) {}
  ~Taker() { Stop(); }
  // What it took, a take under way included.
  std::vector<std::wstring> Stop() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
    return FTaken;
  }

private:
  std::atomic<bool> FStop{false};
  std::vector<std::wstring> FTaken;
  std::thread FThread;
};

class ZweiterStart : public ::testing::Test {
protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kName.c_str()); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kName.c_str()); }
};

// The title rule decides at the bound, over windows of every class, visible or hidden: a window
// of another program (no window of the copy's own class is ever shown here) whose title ends with
// the text lets the start write its request, and nothing else does.
TEST_F(ZweiterStart, AtTheBoundAWindowOfAnyClassWhoseTitleEndsWithTheTextGetsTheRequest) {
  const std::wstring T = L"Dadomat V1.01 #" + std::to_wstring(GetCurrentProcessId());
  std::wstring Lower = T;
  for (auto& Ch : Lower) Ch = static_cast<wchar_t>(towlower(Ch));
  struct Row {
    const char* Name;
    std::wstring Title;  // empty: no window at all
    bool Visible;
    bool Writes;
  };
  const Row Rows[] = {
      {"the title itself", T, true, true},
      {"text before it", L"Notizen - " + T, true, true},
      {"hidden", T, false, true},
      {"text after it", T + L" - Kopie", true, false},
      {"other letter case", Lower, true, false},
      {"twice", T + L" und " + T, true, false},
      {"no window", L"", true, false},
  };
  FirstCopy First(-1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    UniqueHwnd Foreign;
    if (!R.Title.empty()) {
      Foreign.reset(CreateWindowExW(0, L"STATIC", R.Title.c_str(), WS_OVERLAPPED | (R.Visible ? WS_VISIBLE : 0), 0,
                                    0, 100, 100, nullptr, nullptr, nullptr, nullptr));
      ASSERT_NE(Foreign.get(), nullptr);
    }
    Taker Running;
    const TZweiterStart Result = AnKopieUebergeben(Mine.get(), kKlasse, T, kName, 300);
    EXPECT_EQ(Result, R.Writes ? TZweiterStart::Uebergeben : TZweiterStart::NichtsGefunden);
    const std::vector<std::wstring> Expected = R.Writes ? std::vector<std::wstring>{L"1"} : std::vector<std::wstring>{};
    EXPECT_EQ(Running.Stop(), Expected) << "the set-focus requests written";
  }
  EXPECT_FALSE(ReleaseMutex(Mine.get())) << "the start took a mutex the first copy still holds";
}

// A copy that is closing: it has shown its window, then closes its mutex handle without
// releasing the mutex, which stays owned until its thread ends 3 s later, and its watcher takes
// nothing any more. A start that meets it writes a request nobody takes; it waits for the mutex
// and, when that comes free (here abandoned), goes on as the first copy.
TEST_F(ZweiterStart, AStartWhoseRequestIsNotTakenBecomesTheFirstCopyWhenTheClosingCopyEnds) {
  std::atomic<bool> Shown{false};
  std::atomic<bool> CloseHandleNow{false};
  std::atomic<bool> Closed{false};
  std::thread Closing([&] {
    HANDLE Mutex = CreateMutexW(nullptr, TRUE, kName.c_str());
    const UniqueHwnd Wnd(CreateWindowExW(0, KlasseRegistriert(), (L"Test " + kName).c_str(),
                                         WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr));
    Shown = true;
    while (!CloseHandleNow) Sleep(1);
    CloseHandle(Mutex);
    Closed = true;
    const ULONGLONG End = GetTickCount64() + 3000;
    while (GetTickCount64() < End) {
      MSG Msg;
      while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
      Sleep(5);
    }
  });
  while (!Shown) Sleep(1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandleNow = true;
  while (!Closed) Sleep(1);
  const auto Begin = std::chrono::steady_clock::now();
  const TZweiterStart Result = AnKopieUebergeben(Mine.get(), kKlasse, kName, kName, 5000);
  const double Took = Since(Begin);
  Closing.join();
  EXPECT_EQ(Result, TZweiterStart::ErsteKopie) << "after " << Took << " ms";
  EXPECT_TRUE(ReleaseMutex(Mine.get())) << "the start does not own the mutex";
}

// The foreground goes only to a copy of the program: a window of another class with the same
// title, above the copy's window or alone, is never given it.
TEST(ZweiterStartVordergrund, OnlyAWindowOfTheProgramsOwnClassIsGivenTheForeground) {
  const UniqueHwnd Foreign(CreateWindowExW(0, L"STATIC", (L"Ordner " + kName).c_str(), WS_OVERLAPPED | WS_VISIBLE, 0,
                                           0, 100, 100, nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(Foreign.get(), nullptr);
  ASSERT_EQ(utils::FindWindowByTitleEnd(kName), Foreign.get());
  EXPECT_EQ(ProzessFuerVordergrund(kKlasse, kName), 0u) << "the foreground went to another program's window";
  FirstCopy First(0);
  while (!First.Window) Sleep(1);
  SetWindowPos(Foreign.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(ProzessFuerVordergrund(kKlasse, kName), GetCurrentProcessId());
}

}  // namespace
