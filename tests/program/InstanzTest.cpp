// A second start's wait for the running copy's window, against a stand-in for the first copy:
// a thread that owns the guard's mutex and shows a window of its own, or ends without one.
#include "program/Instanz.h"

#include "komponenten/Handles.h"
#include "utils/KsUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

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

}  // namespace
