// A second start's wait for the running copy's window, against a stand-in for the first copy:
// a thread that owns the guard's mutex and shows a window of its own, or ends without one.
#include "program/Instanz.h"

#include "komponenten/Handles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {

const std::wstring kName = L"DadomatInstanzTest" + std::to_wstring(GetCurrentProcessId());

// The first copy: owns the mutex from its start; after ATitleAfterMs (negative: never) its
// window gets the title and is shown; ends when told to, abandoning the mutex.
class FirstCopy {
public:
  explicit FirstCopy(int ATitleAfterMs) : FTitleAfterMs(ATitleAfterMs) {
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
    // Closed at the end, but not released: the thread ends owning it, which abandons it.
    const UniqueKernelHandle Mutex(CreateMutexW(nullptr, TRUE, kName.c_str()));
    const HWND Wnd = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                     nullptr, nullptr);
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
    return 0;
  }

  const int FTitleAfterMs;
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
  const HWND Found = LaufendeKopieAbwarten(Mine.get(), kName, 20000);
  EXPECT_NE(Found, nullptr);
  EXPECT_EQ(Found, First.Window.load());
  EXPECT_TRUE(IsWindowVisible(Found));
}

// A first copy that ends without ever showing its window: the wait ends with it, long before
// its bound, and reports no window.
TEST(LaufendeKopie, AFirstCopyThatEndsWithoutAWindowEndsTheWait) {
  constexpr DWORD Bound = 60000;
  FirstCopy First(-1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  const auto Begin = std::chrono::steady_clock::now();
  First.Stop();
  const HWND Found = LaufendeKopieAbwarten(Mine.get(), kName, Bound);
  EXPECT_EQ(Found, nullptr);
  EXPECT_LT(Since(Begin), Bound / 2) << "waited for a copy that had ended";
}

// Nobody shows a window: the wait ends at its bound with nothing.
TEST(LaufendeKopie, NoWindowWithinTheBoundGivesNothing) {
  FirstCopy First(-1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  EXPECT_EQ(LaufendeKopieAbwarten(Mine.get(), kName, 200), nullptr);
}

}  // namespace
