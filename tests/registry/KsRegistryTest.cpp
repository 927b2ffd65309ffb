#include "registry/KsRegistry.h"

#include "registry/Anfragen.h"
#include "registry/KsRegistryWatcher.h"
#include "komponenten/Naht.h"
#include "testhilfen/PostfachHilfen.h"
#include "testhilfen/Win32Hilfen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testhilfen::WaitUntil;

// A mailbox of its own per process, so nothing of a running copy is touched.
std::wstring MailboxName() { return L"DadomatTestMailbox" + std::to_wstring(GetCurrentProcessId()); }

// Holds the mailbox's lock for its life.
class TLock {
public:
  explicit TLock(const std::wstring& AMailbox) : FLock(AMailbox) { FLock.Hold(INFINITE); }

private:
  testhilfen::TPostfachSperre FLock;
};

class Mailbox : public ::testing::Test {
protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str()); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str()); }

  void Put(const wchar_t* AValue, const std::wstring& AText) {
    PutRaw(AValue, REG_SZ, AText.c_str(), static_cast<DWORD>((AText.size() + 1) * 2));
  }
  // Under the mailbox's lock, as every writer of the protocol: a running watcher must not see
  // the key between its creation and the value.
  void PutRaw(const wchar_t* AValue, DWORD AType, const void* AData, DWORD ABytes) {
    const TLock Lock(Name);
    UniqueHkey Key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, Key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(Key.get(), AValue, 0, AType, static_cast<const BYTE*>(AData), ABytes),
              ERROR_SUCCESS);
  }
  bool KeyExists() const {
    UniqueHkey Key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, Name.c_str(), 0, KEY_READ, Key.put()) == ERROR_SUCCESS;
  }
  // The value's text, or "(missing)"; a buffer pre-filled so an unwritten read shows.
  std::wstring Get(const wchar_t* AValue) const {
    wchar_t Buffer[128];
    std::fill(std::begin(Buffer), std::end(Buffer), L'#');
    DWORD Bytes = sizeof(Buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, Name.c_str(), AValue, RRF_RT_REG_SZ, nullptr, Buffer,
                     &Bytes) != ERROR_SUCCESS) {
      return L"(missing)";
    }
    return Buffer;
  }

  const std::wstring Name = MailboxName();
};

// ---- TakeRegistrySettings --------------------------------------------------------------------

TEST_F(Mailbox, TakeWithoutKeyFindsNothingAndCreatesNothing) {
  TRegistrySettings R{L"x", L"y", L"z"};
  EXPECT_FALSE(TakeRegistrySettings(Name, R));
  EXPECT_EQ(R.Parameters + R.SetFocus + R.Close, L"") << "the record is cleared first";
  EXPECT_FALSE(KeyExists());
}

TEST_F(Mailbox, TakeMovesAllThreeAndDeletesTheKeyItEmptied) {
  Put(kValueParameters, L"a|b");
  Put(kValueSetFocus, L"1");
  Put(kValueClose, L"zu");
  TRegistrySettings R;
  EXPECT_TRUE(TakeRegistrySettings(Name, R));
  EXPECT_EQ(R.Parameters, L"a|b");
  EXPECT_EQ(R.SetFocus, L"1");
  EXPECT_EQ(R.Close, L"zu");
  EXPECT_EQ(Get(kValueParameters), L"(missing)");
  EXPECT_EQ(Get(kValueSetFocus), L"(missing)");
  EXPECT_EQ(Get(kValueClose), L"(missing)");
  EXPECT_FALSE(KeyExists()) << "the take that emptied the key leaves it behind";
}

TEST_F(Mailbox, AnEmptyValueCountsAsFound) {
  Put(kValueClose, L"");
  TRegistrySettings R{L"x", L"y", L"z"};
  EXPECT_TRUE(TakeRegistrySettings(Name, R));
  EXPECT_EQ(R.Parameters + R.SetFocus + R.Close, L"");
  EXPECT_EQ(Get(kValueClose), L"(missing)");
}

TEST_F(Mailbox, AForeignValueKeepsTheKey) {
  Put(L"Andere", L"bleibt");
  Put(kValueSetFocus, L"1");
  TRegistrySettings R;
  EXPECT_TRUE(TakeRegistrySettings(Name, R));
  EXPECT_FALSE(TakeRegistrySettings(Name, R));
  EXPECT_TRUE(KeyExists());
  EXPECT_EQ(Get(L"Andere"), L"bleibt");
}

TEST_F(Mailbox, AnEmptyKeyGoesWithItsSubkeys) {
  UniqueHkey Key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (Name + L"\\Unter\\Tiefer").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, Key.put(), nullptr),
            ERROR_SUCCESS);
  Key.reset();
  TRegistrySettings R;
  EXPECT_FALSE(TakeRegistrySettings(Name, R));
  EXPECT_FALSE(KeyExists());
}

TEST_F(Mailbox, AValueOfWrongTypeStopsTheTakeBeforeDeletingIt) {
  const DWORD One = 1;
  Put(kValueParameters, L"p");
  PutRaw(kValueSetFocus, REG_DWORD, &One, sizeof(One));
  Put(kValueClose, L"1");
  for (int Cycle = 0; Cycle < 2; ++Cycle) {
    SCOPED_TRACE("take " + std::to_string(Cycle));
    TRegistrySettings R;
    EXPECT_FALSE(TakeRegistrySettings(Name, R));
    EXPECT_EQ(R.Parameters, Cycle == 0 ? L"p" : L"") << "what was read before stays read";
    EXPECT_EQ(R.Close, L"");
    EXPECT_EQ(Get(kValueParameters), L"(missing)");
    EXPECT_EQ(Get(kValueClose), L"1") << "values behind the bad one are not reached";
    DWORD Type = 0;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, Name.c_str(), kValueSetFocus, RRF_RT_ANY, &Type,
                           nullptr, nullptr),
              ERROR_SUCCESS);
  }
}

// ---- WriteRegistrySettings -------------------------------------------------------------------

TEST_F(Mailbox, AnAllEmptyRecordWritesNothing) {
  EXPECT_TRUE(WriteRegistrySettings(Name, TRegistrySettings{}));
  EXPECT_FALSE(KeyExists());
}

TEST_F(Mailbox, WithNobodyTakingTheRequestsStayPending) {
  TRegistrySettings S;
  S.SetData(L"", L"7", L"zu");
  EXPECT_TRUE(WriteRegistrySettings(Name, S));
  EXPECT_EQ(Get(kValueParameters), L"(missing)");
  EXPECT_EQ(Get(kValueSetFocus), L"7");
  EXPECT_EQ(Get(kValueClose), L"zu");
  DWORD Type = 0;
  RegGetValueW(HKEY_CURRENT_USER, Name.c_str(), kValueSetFocus, RRF_RT_ANY, &Type, nullptr, nullptr);
  EXPECT_EQ(Type, static_cast<DWORD>(REG_SZ));
}

TEST(RegistrySettings, Builders) {
  const TRegistrySettings F = TRegistrySettings::rsSetFocus(L"");
  EXPECT_EQ(F.Parameters + L"/" + F.SetFocus + L"/" + F.Close, L"/1/");
  const TRegistrySettings C = TRegistrySettings::rsClose(L"jetzt");
  EXPECT_EQ(C.Parameters + L"/" + C.SetFocus + L"/" + C.Close, L"//jetzt");
  const TRegistrySettings P = TRegistrySettings::rsParameters(L"x y");
  EXPECT_EQ(P.Parameters + L"/" + P.SetFocus + L"/" + P.Close, L"x y//");
  TRegistrySettings D{L"a", L"b", L"c"};
  const TRegistrySettings Copy = D.SetData(L"1", L"", L"3");
  EXPECT_EQ(D.Parameters + D.SetFocus + D.Close, L"13");
  EXPECT_EQ(Copy.Parameters + Copy.SetFocus + Copy.Close, L"13");
}

// A writer that writes its next request as soon as the last one is gone from the key lands
// right between a take's look for remaining values and its deletion of the key, unless the two
// hold the mailbox's lock. Every request must be taken once, in order.
TEST_F(Mailbox, NoWriteIsLostBetweenATakesLastLookAndItsDeletionOfTheKey) {
  constexpr int Requests = 300;
  std::vector<std::wstring> Taken;
  std::atomic<bool> WriterDone{false};
  int Failed = 0;
  {
    std::jthread Taker([&](std::stop_token AStop) {
      TRegistrySettings R;
      while (!AStop.stop_requested()) {
        if (TakeRegistrySettings(Name, R) && !R.Parameters.empty()) Taken.push_back(R.Parameters);
        if (WriterDone && !KeyExists()) break;
      }
    });
    for (int n = 0; n < Requests; ++n) {
      const std::wstring Text = L"r" + std::to_wstring(n);
      if (!WriteRegistrySettings(Name, TRegistrySettings{Text, L"", L""})) ++Failed;
      const ULONGLONG End = GetTickCount64() + 5000;
      while (Get(kValueParameters) == Text && GetTickCount64() < End) {
      }
    }
    WriterDone = true;
    const ULONGLONG End = GetTickCount64() + 5000;
    while (KeyExists() && GetTickCount64() < End) Sleep(1);
  }
  EXPECT_EQ(Failed, 0);
  ASSERT_EQ(Taken.size(), static_cast<size_t>(Requests)) << "requests lost or taken twice";
  for (int n = 0; n < Requests; ++n) EXPECT_EQ(Taken[n], L"r" + std::to_wstring(n));
  EXPECT_FALSE(KeyExists());
}

// A take that waits for the mailbox's lock while its stop is signalled takes nothing once it has
// the lock: the request stays for its writer to find untaken. Without a stop it takes as ever.
TEST_F(Mailbox, AStopSignalledWhileTheTakeWaitsForTheLockLeavesTheRequest) {
  for (const bool Stop : {true, false}) {
    SCOPED_TRACE(Stop ? "stop signalled" : "no stop");
    RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str());
    Put(kValueSetFocus, L"1");
    const UniqueKernelHandle StopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    testhilfen::TPostfachSperre Lock(Name);
    ASSERT_TRUE(Lock.Hold());
    TRegistrySettings R;
    bool Taken = false;
    std::thread Take([&] { Taken = TakeRegistrySettings(Name, R, StopEvent.get()); });
    // The take finds the key at once and then waits for the lock, or it has not looked yet:
    // either way it gets the lock only after the stop.
    if (Stop) SetEvent(StopEvent.get());
    Lock.Release();
    Take.join();
    EXPECT_EQ(Taken, !Stop);
    EXPECT_EQ(R.SetFocus, Stop ? L"" : L"1");
    EXPECT_EQ(Get(kValueSetFocus), Stop ? L"1" : L"(missing)");
  }
}

// The lock held by someone else: a short hold delays a write or a take, a hold of seconds makes
// it give up with False and touch nothing. The same when the holder is a copy running as
// administrator, whose lock this user may not open: it is held all the same.
TEST_F(Mailbox, AWriteOrTakeWaitsForTheLockAndGivesUpAfterSeconds) {
  struct Case {
    const char* What;
    bool Write;
    DWORD HoldMs;
    bool Verweigert;  // made under a security that denies this user every access
    bool Result;
  };
  const Case Cases[] = {
      {"write, short hold", true, 100, false, true},
      {"write, long hold", true, 4000, false, false},
      {"take, short hold", false, 100, false, true},
      {"take, long hold", false, 4000, false, false},
      {"write, short hold, a lock this user may not open", true, 100, true, true},
      {"write, long hold, a lock this user may not open", true, 4000, true, false},
      {"take, short hold, a lock this user may not open", false, 100, true, true},
      {"take, long hold, a lock this user may not open", false, 4000, true, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str());
    if (!C.Write) Put(kValueSetFocus, L"1");
    std::atomic<bool> Holding{false};
    std::atomic<bool> Abgewiesen{false};
    bool Result = !C.Result;
    {
      std::jthread Holder([&] {
        if (C.Verweigert) {
          const UniqueKernelHandle Lock = testhilfen::VerweigerteSperre(PostfachSperrName(Name).c_str());
          // Made and owned here; another handle to it is refused, as to a copy without those rights.
          const UniqueKernelHandle Noch(CreateMutexW(nullptr, FALSE, PostfachSperrName(Name).c_str()));
          Abgewiesen = Lock && !Noch && GetLastError() == ERROR_ACCESS_DENIED;
          Holding = true;
          Sleep(C.HoldMs);
          ReleaseMutex(Lock.get());
          return;
        }
        const TLock Lock(Name);
        Holding = true;
        Sleep(C.HoldMs);
      });
      while (!Holding) Sleep(1);
      if (C.Verweigert) {
        ASSERT_TRUE(Abgewiesen) << "the lock could not be made closed to this user";
      }
      TRegistrySettings R;
      Result = C.Write ? WriteRegistrySettings(Name, TRegistrySettings::rsClose(L""))
                       : TakeRegistrySettings(Name, R);
    }
    EXPECT_EQ(Result, C.Result);
    if (C.Write) {
      EXPECT_EQ(Get(kValueClose), C.Result ? L"1" : L"(missing)");
    } else {
      EXPECT_EQ(Get(kValueSetFocus), C.Result ? L"(missing)" : L"1");
    }
  }
}

// ---- SendParameters and the watcher, against a receiver window -------------------------------

struct Received {
  UINT Msg;
  std::wstring Text;
  DWORD Bytes;
  ULONG_PTR DataTag;
  WPARAM W;
  bool KeyAtArrival;
};
std::vector<Received> gReceived;
LRESULT gCopyDataAnswer = 0;
const std::wstring* gMailbox = nullptr;

bool MailboxKeyExists() {
  UniqueHkey Key;
  return RegOpenKeyExW(HKEY_CURRENT_USER, gMailbox->c_str(), 0, KEY_READ, Key.put()) == ERROR_SUCCESS;
}

LRESULT CALLBACK ReceiverProc(HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) noexcept {
  if (AMsg == WM_COPYDATA) {
    const auto* Data = reinterpret_cast<const COPYDATASTRUCT*>(L);
    gReceived.push_back({AMsg, std::wstring(static_cast<const wchar_t*>(Data->lpData)), Data->cbData,
                         Data->dwData, W, MailboxKeyExists()});
    return gCopyDataAnswer;
  }
  if (AMsg == WM_PROGRAMSETFOCUS || AMsg == WM_PROGRAMCLOSE) {
    gReceived.push_back({AMsg, L"", 0, 0, W, MailboxKeyExists()});
    return 0;
  }
  return DefWindowProcW(AWnd, AMsg, W, L);
}

class Receiver : public Mailbox {
protected:
  void SetUp() override {
    Mailbox::SetUp();
    gMailbox = &Name;
    gReceived.clear();
    gCopyDataAnswer = 0;
    WNDCLASSW Class{};
    Class.lpfnWndProc = ReceiverProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = L"DadomatMailboxReceiver";
    RegisterClassW(&Class);
    Wnd = CreateWindowExW(0, Class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                          Class.hInstance, nullptr);
    ASSERT_NE(Wnd, nullptr);
  }
  void TearDown() override {
    if (Watcher) StopWatcher();
    DestroyWindow(Wnd);
    Mailbox::TearDown();
  }
  // Handles this thread's messages for ASpan: for states that must hold, not appear.
  static void PumpFor(std::chrono::milliseconds ASpan) { testhilfen::WaitUntil([] { return false; }, ASpan); }
  void StartWatcher() {
    Watcher = TWatchRegistrySettings::Create(Wnd, Name);
  }
  // Create returns once the watcher's first take, which drops what it finds, is over: a request
  // written after it is answered.
  void StartWatcherPastItsFirstTake() {
    StartWatcher();
    Put(kValueSetFocus, L"1");
    ASSERT_TRUE(WaitUntil([&] { return !gReceived.empty(); }));
    ASSERT_TRUE(WaitUntil([&] { return !KeyExists(); }));
    gReceived.clear();
  }
  void StopWatcher() {
    Watcher->Terminate();
    Watcher->WaitFor();
    Watcher.reset();
  }

  HWND Wnd = nullptr;
  std::unique_ptr<TWatchRegistrySettings> Watcher;
};

TEST_F(Receiver, SendParametersTable) {
  struct Case {
    const wchar_t* Text;
    LRESULT Answer;
    bool Result;
    const wchar_t* Sent;  // null: nothing sent
    DWORD Bytes;
  };
  const Case Cases[] = {
      {L"ab", 0, true, L"ab", 6},
      {L"  ab\t", 0, true, L"ab", 6},
      {L"x|y", 1, false, L"x|y", 8},
      {L" \t ", 0, true, nullptr, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(C.Text)));
    gReceived.clear();
    gCopyDataAnswer = C.Answer;
    EXPECT_EQ(SendParameters(Wnd, C.Text), C.Result);
    if (!C.Sent) {
      EXPECT_TRUE(gReceived.empty());
      continue;
    }
    ASSERT_EQ(gReceived.size(), 1u);
    EXPECT_EQ(gReceived[0].Text, C.Sent);
    EXPECT_EQ(gReceived[0].Bytes, C.Bytes);
    EXPECT_EQ(gReceived[0].DataTag, 0u);
    EXPECT_EQ(gReceived[0].W, 0u);
  }
}

struct WatchCase {
  const char* What;
  std::vector<std::pair<const wchar_t*, std::wstring>> Pending;
  std::vector<UINT> Messages;
  std::wstring CopiedText;
};

// Each case: requests appear while the watcher runs; once the mailbox is gone and the expected
// messages are in, a further half second shows that no second message follows. The key is gone
// before the message arrives: the take that emptied it deleted it.
TEST_F(Receiver, WatcherActsOnTheFirstRankOnly) {
  const WatchCase Cases[] = {
      {"set focus", {{kValueSetFocus, L"1"}}, {WM_PROGRAMSETFOCUS}, L""},
      {"close", {{kValueClose, L"1"}}, {WM_PROGRAMCLOSE}, L""},
      {"set focus before close", {{kValueClose, L"1"}, {kValueSetFocus, L"1"}}, {WM_PROGRAMSETFOCUS},
       L""},
      {"parameters before all",
       {{kValueClose, L"1"}, {kValueSetFocus, L"1"}, {kValueParameters, L"a|b"}},
       {WM_COPYDATA},
       L"a|b"},
      {"empty value: nothing sent", {{kValueSetFocus, L""}}, {}, L""},
  };
  StartWatcherPastItsFirstTake();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    gReceived.clear();
    {
      // All values under the lock, so that no take comes between two of them.
      const TLock Lock(Name);
      UniqueHkey Key;
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, Key.put(), nullptr),
                ERROR_SUCCESS);
      for (const auto& [Value, Text] : C.Pending) {
        RegSetValueExW(Key.get(), Value, 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                       static_cast<DWORD>((Text.size() + 1) * 2));
      }
    }
    ASSERT_TRUE(WaitUntil([&] { return !KeyExists() && gReceived.size() >= C.Messages.size(); }))
        << "mailbox never emptied";
    PumpFor(500ms);
    std::vector<UINT> Got;
    for (const auto& R : gReceived) {
      Got.push_back(R.Msg);
      EXPECT_FALSE(R.KeyAtArrival) << "the key outlived the take that emptied it";
    }
    EXPECT_EQ(Got, C.Messages);
    if (!C.CopiedText.empty() && !gReceived.empty()) {
      EXPECT_EQ(gReceived[0].Text, C.CopiedText);
    }
  }
}

TEST_F(Receiver, RequestsFromBeforeTheStartAreDroppedUnanswered) {
  Put(kValueSetFocus, L"1");
  Put(kValueClose, L"1");
  StartWatcher();
  // Create returns once the stale requests are gone.
  EXPECT_FALSE(KeyExists());
  PumpFor(300ms);
  EXPECT_TRUE(gReceived.empty());
}

TEST_F(Receiver, AWrittenRequestArrivesOnce) {
  StartWatcherPastItsFirstTake();
  bool Written = false;
  {
    std::jthread Writer([&] { Written = WriteRegistrySettings(Name, TRegistrySettings::rsSetFocus(L"")); });
    ASSERT_TRUE(WaitUntil([&] { return gReceived.size() >= 1; }));
  }
  EXPECT_TRUE(Written);
  PumpFor(300ms);
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].Msg, WM_PROGRAMSETFOCUS);
  EXPECT_FALSE(gReceived[0].KeyAtArrival);
  EXPECT_FALSE(KeyExists());
}

// The notifications fire once and must be registered again after every wake; a watcher that
// never re-arms still answers, through its safety poll, within seconds. So: requests written one
// after the other, each as soon as the last was answered, right after a wake where a missing
// re-arm shows, and the median time from the write to the message well below the poll. Both
// notifications: the mailbox key's creation (by the write) and a value set in a key that a
// foreign value keeps. A bound that tells the two ways of answering apart, not a speed figure:
// the notifications answer within milliseconds, the poll only after seconds.
TEST_F(Receiver, RequestsAreAnsweredByTheNotificationsNotByThePoll) {
  constexpr int Requests = 20;
  constexpr double BoundMs = kWatcherSafetyPollMilliseconds / 3.0;
  for (const bool KeyStays : {false, true}) {
    SCOPED_TRACE(KeyStays ? "value set in the existing key" : "key created by the write");
    RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str());
    StartWatcherPastItsFirstTake();
    if (KeyStays) Put(L"Andere", L"bleibt");
    std::vector<double> Latencies;
    for (int n = 0; n < Requests; ++n) {
      gReceived.clear();
      const auto Begin = std::chrono::steady_clock::now();
      Put(kValueSetFocus, L"1");
      ASSERT_TRUE(WaitUntil([&] { return !gReceived.empty(); }, 3 * std::chrono::milliseconds(kWatcherSafetyPollMilliseconds)))
          << "request " << n << " never answered";
      Latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Begin).count());
    }
    StopWatcher();
    std::sort(Latencies.begin(), Latencies.end());
    const double Median = Latencies[Latencies.size() / 2];
    std::printf("%s: request to message, median %.1f ms, max %.1f ms over %d requests\n",
                KeyStays ? "existing key" : "created key", Median, Latencies.back(), Requests);
    EXPECT_LT(Median, BoundMs) << "answered by the safety poll: the notifications were not registered again";
  }
}

// The watcher sleeps on its terminate event, not on a timer: a stop at any point of its wait
// ends it long before its safety poll (seconds) would come round. Half a second leaves room
// for a loaded machine and still fails when the event is not waited on (a stop would then
// take up to the poll's time, and ten stops at spread points would not all stay under the
// bound).
TEST_F(Receiver, TerminateWhileSleepingEndsTheWatcherQuickly) {
  constexpr double BoundMs = 500;
  StartWatcher();
  std::vector<double> Stops;
  for (int i = 0; i < 10; ++i) {
    Sleep(static_cast<DWORD>(97 * i));  // lands at different points of the wait
    const auto Begin = std::chrono::steady_clock::now();
    StopWatcher();
    Stops.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Begin).count());
    StartWatcher();
  }
  std::sort(Stops.begin(), Stops.end());
  std::printf("watcher stop: median %.1f ms, max %.1f ms over %zu stops\n", Stops[Stops.size() / 2],
              Stops.back(), Stops.size());
  EXPECT_LT(Stops.back(), BoundMs);
  EXPECT_TRUE(gReceived.empty());
}

// A seam of the watcher held by the test: the watcher thread stops at the named seam once the
// hold is armed (a watcher that was told to stop, if AOnlyTerminated), tells the test, and goes on
// when the test lets it.
class WatcherHold {
public:
  WatcherHold(const char* ASeam, const TThread* AWatcher, bool AOnlyTerminated)
      : FReached(CreateEventW(nullptr, TRUE, FALSE, nullptr)), FGo(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    Active = this;
    FSeam = ASeam;
    FWatcher = AWatcher;
    FOnlyTerminated = AOnlyTerminated;
    NahtHaken().store(&WatcherHold::Hook);
  }
  ~WatcherHold() {
    SetEvent(FGo.get());
    NahtHaken().store(nullptr);
    Active = nullptr;
  }
  // Well beyond the watcher's five-second safety poll, so that a loaded machine still gets there.
  bool Reached(DWORD AMilliseconds = 30000) const { return WaitForSingleObject(FReached.get(), AMilliseconds) == WAIT_OBJECT_0; }
  void Go() { SetEvent(FGo.get()); }

private:
  static void Hook(const char* AName, void*) {
    WatcherHold* Self = Active;
    if (!Self || std::string(AName) != Self->FSeam) return;
    if (Self->FOnlyTerminated && !Self->FWatcher->Terminated()) return;
    SetEvent(Self->FReached.get());
    WaitForSingleObject(Self->FGo.get(), INFINITE);
  }
  static inline WatcherHold* Active = nullptr;
  std::string FSeam;
  const TThread* FWatcher = nullptr;
  bool FOnlyTerminated = false;
  UniqueKernelHandle FReached;
  UniqueKernelHandle FGo;
};

// A copy whose close has begun (Terminate) takes no request written after that: it stays in the
// mailbox, where the start that wrote it finds it untaken and waits to become the first copy.
// Nor does a watcher that was on its way to the mailbox's lock, or had just got it, when the
// close began: the take looks at the stop once it holds the lock. A request taken before the close began is still
// answered while the owner waits for the watcher. The seams put the write and the close in the
// order of each case.
TEST_F(Receiver, TheCloseDecidesWhichRequestsTheWatcherStillAnswers) {
  struct Case {
    const char* What;
    const char* Seam;          // where the watcher is held
    bool WriteBeforeTerminate;  // the request is written before the close begins
    bool Answered;
  };
  const Case Cases[] = {
      {"written after the close began", "Waechter.Runde", false, false},
      {"the close began while the take went for the lock", "Postfach.Nehmen", true, false},
      {"the close began once the take held the lock", "Postfach.Gesperrt", true, false},
      {"taken before the close began", "Waechter.Genommen", true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str());
    gReceived.clear();
    StartWatcherPastItsFirstTake();
    {
      WatcherHold Hold(C.Seam, Watcher.get(), !C.WriteBeforeTerminate);
      if (C.WriteBeforeTerminate) {
        Put(kValueSetFocus, L"1");
        ASSERT_TRUE(Hold.Reached()) << "the watcher did not come to the request";
        Watcher->Terminate();
      } else {
        Watcher->Terminate();
        ASSERT_TRUE(Hold.Reached()) << "the watcher did not come round after its stop";
        Put(kValueSetFocus, L"1");
      }
      Hold.Go();
      Watcher->WaitFor();
    }
    Watcher.reset();
    std::vector<UINT> Got;
    for (const auto& R : gReceived) Got.push_back(R.Msg);
    EXPECT_EQ(Got, C.Answered ? std::vector<UINT>{WM_PROGRAMSETFOCUS} : std::vector<UINT>{});
    EXPECT_EQ(Get(kValueSetFocus), C.Answered ? L"(missing)" : L"1") << "the mailbox after the watcher ended";
  }
}

// An environment check, not a test of the program: it fails when the platform, not Dadomat, is at
// fault. The watcher sleeps on the platform's change notifications; if they never fired it would
// fall back to its slow poll without a word. Both kinds it relies on, seen from another process
// (reg.exe): a subkey created directly under HKEY_CURRENT_USER, and a value set in that key.
using MailboxEnvironmentCheck = Mailbox;

TEST_F(MailboxEnvironmentCheck, ThePlatformNotifiesTheMailboxKeysCreationAndItsValues) {
  auto Reg = [](const std::wstring& AArguments) {
    wchar_t System[MAX_PATH];
    GetSystemDirectoryW(System, MAX_PATH);
    std::wstring Line = L"\"" + std::wstring(System) + L"\\reg.exe\" " + AArguments;
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    PROCESS_INFORMATION Info{};
    if (!CreateProcessW(nullptr, Line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &Startup, &Info)) {
      return false;
    }
    const UniqueKernelHandle Process(Info.hProcess), Thread(Info.hThread);
    WaitForSingleObject(Process.get(), 30000);
    DWORD Code = 1;
    GetExitCodeProcess(Process.get(), &Code);
    return Code == 0;
  };
  const testhilfen::THkcuUnterschluessel Created;
  ASSERT_TRUE(Created.Armed());
  ASSERT_TRUE(Reg(L"add HKCU\\" + Name + L" /f"));
  EXPECT_TRUE(Created.Fired(10000)) << "no notice of the key's creation";

  const UniqueKernelHandle Changed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHkey Key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Name.c_str(), 0, KEY_NOTIFY, Key.put()), ERROR_SUCCESS);
  ASSERT_EQ(RegNotifyChangeKeyValue(Key.get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET, Changed.get(), TRUE),
            ERROR_SUCCESS);
  ASSERT_TRUE(Reg(L"add HKCU\\" + Name + L" /v ProgramSetFocus /d 1 /f"));
  EXPECT_EQ(WaitForSingleObject(Changed.get(), 10000), WAIT_OBJECT_0) << "no notice of the value";
}

}  // namespace
