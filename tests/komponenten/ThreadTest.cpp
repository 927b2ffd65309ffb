/*
 * Runs TThread through start, stop, failure and waiting with real threads, each doing the work its
 * test hands to TLambdaThread. A Watchdog is set up before each WaitFor and ends the whole process
 * if the wait hangs. The last test adds a window owned by the waiting thread, to which the worker
 * sends while it is being stopped.
 */
#include "komponenten/Thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

// A thread whose Execute is a lambda, so each test states its own work.
class TLambdaThread : public TThread {
public:
  // The lambdas capture locals of their test by reference, so those are declared before the thread
  // and destroyed after it.
  explicit TLambdaThread(std::function<void(TLambdaThread&)> AWork) : FWork(std::move(AWork)) {}
  using TThread::Terminated;

protected:
  // Hands over the thread itself, so the work can ask Terminated.
  void Execute() override { FWork(*this); }

private:
  std::function<void(TLambdaThread&)> FWork;
};

// Ends the process with a message if a wait has not returned within its bound: a lock
// between the threads shows as a failure, not as a test that never ends.
class Watchdog {
public:
  explicit Watchdog(DWORD AMilliseconds) : FBound(AMilliseconds) {
    // Made before the thread, which waits on it at once.
    FDone.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    FThread.reset(CreateThread(nullptr, 0, &Watchdog::Run, this, 0, nullptr));
  }
  ~Watchdog() {
    // The thread uses this object's members, so it has to be woken and have ended before they go.
    SetEvent(FDone.get());
    WaitForSingleObject(FThread.get(), INFINITE);
  }

private:
  static DWORD WINAPI Run(void* AThis) noexcept {
    auto* Self = static_cast<Watchdog*>(AThis);
    if (WaitForSingleObject(Self->FDone.get(), Self->FBound) == WAIT_TIMEOUT) {
      std::fprintf(stderr, "FAILED: the wait did not return within %lu ms\n", Self->FBound);
      std::fflush(stderr);
      // Nothing after this runs, later tests included.
      ExitProcess(3);
    }
    return 0;
  }
  DWORD FBound;
  UniqueKernelHandle FDone;
  UniqueKernelHandle FThread;
};

// Needs no atomic: a window's procedure runs on the thread that created the window, even for
// messages sent from another.
int gHandled = 0;

LRESULT CALLBACK CountingProc(HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) noexcept {
  if (AMsg == WM_APP) {
    ++gHandled;
    // SendMessageW gives 0 when it fails, so 42 proves a real answer.
    return 42;
  }
  return DefWindowProcW(AWnd, AMsg, W, L);
}

// The window belongs to the calling thread, which must also be the one that waits and later
// destroys it.
HWND CreateReceiver() {
  WNDCLASSW Class{};
  Class.lpfnWndProc = CountingProc;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = L"DadomatThreadTestReceiver";
  RegisterClassW(&Class);
  return CreateWindowExW(0, Class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         Class.hInstance, nullptr);
}

TEST(TThread, StartRunsExecuteAndWaitForReturnsAfterIt) {
  std::atomic<int> Runs{0};
  TLambdaThread T([&](TLambdaThread&) { ++Runs; });
  EXPECT_EQ(Runs.load(), 0) << "created suspended";
  T.Start();
  // A second start must not run the work again: Runs stays at 1.
  T.Start();
  Watchdog Bound(10000);
  T.WaitFor();
  EXPECT_TRUE(T.Finished());
  EXPECT_EQ(Runs.load(), 1);
}

TEST(TThread, ANeverStartedThreadEndsWithoutRunning) {
  std::atomic<int> Runs{0};
  {
    TLambdaThread T([&](TLambdaThread&) { ++Runs; });
    Watchdog Bound(10000);
    T.WaitFor();
  }
  EXPECT_EQ(Runs.load(), 0);
}

TEST(TThread, TerminateIsSeenByExecute) {
  std::atomic<long> Loops{0};
  TLambdaThread T([&](TLambdaThread& Self) {
    while (!Self.Terminated()) {
      ++Loops;
      Sleep(1);
    }
  });
  T.Start();
  while (Loops.load() == 0) Sleep(1);
  // Comes after at least one pass of the loop, so a running Execute sees the stop.
  T.Terminate();
  Watchdog Bound(10000);
  T.WaitFor();
  EXPECT_TRUE(T.Finished());
}

TEST(TThread, AnExceptionInExecuteStaysInTheThread) {
  TLambdaThread T([](TLambdaThread&) { throw std::runtime_error("kaputt"); });
  T.Start();
  Watchdog Bound(10000);
  T.WaitFor();
  // Rethrowing an empty exception pointer is undefined, so the test must stop here without one.
  ASSERT_TRUE(T.FatalException());
  try {
    std::rethrow_exception(T.FatalException());
  } catch (const std::runtime_error& E) {
    EXPECT_STREQ(E.what(), "kaputt");
  }
}

// The worker sends to a window of the waiting thread just as it is told to stop; WaitFor must
// run that message or the two threads wait for each other forever.
TEST(TThread, WaitForHandlesMessagesSentByTheWorker) {
  const HWND Receiver = CreateReceiver();
  ASSERT_NE(Receiver, nullptr);
  const UniqueKernelHandle Sending(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  // Repeated because the timing varies: the worker may be just before its send or already inside
  // it.
  constexpr int kIterations = 200;
  for (int i = 0; i < kIterations; ++i) {
    gHandled = 0;
    std::atomic<int> Sent{0};
    std::atomic<int> Answered{0};
    TLambdaThread T([&](TLambdaThread& Self) {
      while (!Self.Terminated()) {
        ++Sent;
        SetEvent(Sending.get());
        if (SendMessageW(Receiver, WM_APP, 0, 0) == 42) ++Answered;
      }
    });
    T.Start();
    // This wait handles no messages, so the worker's send stays blocked until WaitFor. By then the
    // stop is set, and the worker ends after one pass with each count at 1.
    WaitForSingleObject(Sending.get(), INFINITE);
    T.Terminate();
    // Posted, not sent: WaitFor has to leave it in the queue, where the PeekMessageW below must
    // find it.
    PostMessageW(Receiver, WM_APP + 1, 0, 0);
    {
      Watchdog Bound(10000);
      T.WaitFor();
    }
    ASSERT_GE(Sent.load(), 1) << "iteration " << i;
    EXPECT_EQ(gHandled, Sent.load()) << "iteration " << i;
    EXPECT_EQ(Answered.load(), Sent.load()) << "iteration " << i;
    MSG Msg;
    EXPECT_TRUE(PeekMessageW(&Msg, Receiver, WM_APP + 1, WM_APP + 1, PM_REMOVE))
        << "WaitFor took a posted message off the queue, iteration " << i;
  }
  DestroyWindow(Receiver);
}

}  // namespace
