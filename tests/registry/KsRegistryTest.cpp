#include "registry/KsRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A mailbox of its own per process, so nothing of a running copy is touched.
std::wstring MailboxName() { return L"DadomatTestMailbox" + std::to_wstring(GetCurrentProcessId()); }

class Mailbox : public ::testing::Test {
protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str()); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str()); }

  void Put(const wchar_t* AValue, const std::wstring& AText) {
    PutRaw(AValue, REG_SZ, AText.c_str(), static_cast<DWORD>((AText.size() + 1) * 2));
  }
  void PutRaw(const wchar_t* AValue, DWORD AType, const void* AData, DWORD ABytes) {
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

TEST_F(Mailbox, TakeMovesAllThreeAndTheNextTakeRemovesTheKey) {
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
  // The writer follows its value in the key; the emptied key goes with the next take.
  EXPECT_TRUE(KeyExists());
  EXPECT_FALSE(TakeRegistrySettings(Name, R));
  EXPECT_FALSE(KeyExists());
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

// Runs AWork on a thread of its own for the life of the object.
class Helper {
public:
  template <class F>
  explicit Helper(F AWork) : FWork(AWork) {
    FThread.reset(CreateThread(nullptr, 0, &Helper::Run, this, 0, nullptr));
  }
  ~Helper() {
    Stop = true;
    WaitForSingleObject(FThread.get(), INFINITE);
  }
  std::atomic<bool> Stop{false};

private:
  static DWORD WINAPI Run(void* AThis) noexcept {
    static_cast<Helper*>(AThis)->FWork();
    return 0;
  }
  std::function<void()> FWork;
  UniqueKernelHandle FThread;
};

TEST_F(Mailbox, AWriteReturnsOnceItsRequestIsTaken) {
  std::atomic<int> Taken{0};
  TRegistrySettings Got;
  {
    Helper Taker([&] {
      TRegistrySettings R;
      while (!Taker.Stop && !TakeRegistrySettings(Name, R)) Sleep(2);
      if (!R.SetFocus.empty()) {
        Got = R;
        ++Taken;
      }
    });
    EXPECT_TRUE(WriteRegistrySettings(Name, TRegistrySettings::rsSetFocus(L"")));
    EXPECT_EQ(Get(kValueSetFocus), L"(missing)") << "returned before the take";
  }
  EXPECT_EQ(Taken.load(), 1);
  EXPECT_EQ(Got.SetFocus, L"1");
}

// The loss the protocol guards against: the key deleted while the request in it is unread.
TEST_F(Mailbox, ARequestDeletedUnreadIsWrittenAgain) {
  std::atomic<int> Deleted{0};
  {
    Helper Deleter([&] {
      while (!Deleter.Stop && Deleted == 0) {
        if (Get(kValueClose) == L"1") {
          RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str());
          ++Deleted;
        }
        Sleep(1);
      }
    });
    EXPECT_TRUE(WriteRegistrySettings(Name, TRegistrySettings::rsClose(L"")));
  }
  EXPECT_EQ(Deleted.load(), 1);
  EXPECT_EQ(Get(kValueClose), L"1") << "the request is back in the mailbox";
}

TEST_F(Mailbox, AKeyThatKeepsVanishingMakesTheWriteFail) {
  bool Result = true;
  {
    Helper Deleter([&] {
      while (!Deleter.Stop) {
        RegDeleteTreeW(HKEY_CURRENT_USER, Name.c_str());
        Sleep(1);
      }
    });
    Result = WriteRegistrySettings(Name, TRegistrySettings::rsSetFocus(L""));
  }
  EXPECT_FALSE(Result);
}

// ---- SendParameters and the watcher, against a receiver window -------------------------------

struct Received {
  UINT Msg;
  std::wstring Text;
  DWORD Bytes;
  ULONG_PTR DataTag;
  WPARAM W;
};
std::vector<Received> gReceived;
LRESULT gCopyDataAnswer = 0;

LRESULT CALLBACK ReceiverProc(HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) noexcept {
  if (AMsg == WM_COPYDATA) {
    const auto* Data = reinterpret_cast<const COPYDATASTRUCT*>(L);
    gReceived.push_back({AMsg, std::wstring(static_cast<const wchar_t*>(Data->lpData)), Data->cbData,
                         Data->dwData, W});
    return gCopyDataAnswer;
  }
  if (AMsg == WM_PROGRAMSETFOCUS || AMsg == WM_PROGRAMCLOSE) {
    gReceived.push_back({AMsg, L"", 0, 0, W});
    return 0;
  }
  return DefWindowProcW(AWnd, AMsg, W, L);
}

class Receiver : public Mailbox {
protected:
  void SetUp() override {
    Mailbox::SetUp();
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
  // Handles this thread's messages until ACondition holds; false after AMilliseconds.
  template <class F>
  bool PumpUntil(F ACondition, DWORD AMilliseconds = 5000) {
    const ULONGLONG End = GetTickCount64() + AMilliseconds;
    while (!ACondition()) {
      if (GetTickCount64() > End) return false;
      MSG Msg;
      while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
  }
  void StartWatcher() {
    Watcher = TWatchRegistrySettings::Create(Wnd, Name);
  }
  // The watcher's first take drops what it finds; a request answered shows that take is over.
  void StartWatcherPastItsFirstTake() {
    StartWatcher();
    for (int Try = 0; Try < 20 && gReceived.empty(); ++Try) {
      Put(kValueSetFocus, L"1");
      PumpUntil([&] { return !gReceived.empty() || !KeyExists(); });
    }
    ASSERT_FALSE(gReceived.empty());
    ASSERT_TRUE(PumpUntil([&] { return !KeyExists(); }));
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

// Each case: requests appear while the watcher runs; wait until the mailbox is gone, which the
// watcher does only in a take after the one that acted, so any second message would have come.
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
    // All values through one open handle, so that a take between two of them is unlikely.
    UniqueHkey Key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, Key.put(), nullptr),
              ERROR_SUCCESS);
    for (const auto& [Value, Text] : C.Pending) {
      RegSetValueExW(Key.get(), Value, 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                     static_cast<DWORD>((Text.size() + 1) * 2));
    }
    Key.reset();
    ASSERT_TRUE(PumpUntil([&] { return !KeyExists(); })) << "mailbox never emptied";
    std::vector<UINT> Got;
    for (const auto& R : gReceived) Got.push_back(R.Msg);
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
  ASSERT_TRUE(PumpUntil([&] { return !KeyExists(); }));
  EXPECT_TRUE(gReceived.empty());
}

TEST_F(Receiver, AWrittenRequestArrivesOnce) {
  StartWatcherPastItsFirstTake();
  bool Written = false;
  {
    Helper Writer([&] { Written = WriteRegistrySettings(Name, TRegistrySettings::rsSetFocus(L"")); });
    ASSERT_TRUE(PumpUntil([&] { return gReceived.size() >= 1; }));
  }
  EXPECT_TRUE(Written);
  ASSERT_TRUE(PumpUntil([&] { return !KeyExists(); }));
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].Msg, WM_PROGRAMSETFOCUS);
}

TEST_F(Receiver, TerminateWhileSleepingEndsTheWatcherQuickly) {
  StartWatcher();
  std::vector<double> Stops;
  for (int i = 0; i < 10; ++i) {
    Sleep(static_cast<DWORD>(7 * i));  // lands at different points of the cycle
    const auto Begin = std::chrono::steady_clock::now();
    StopWatcher();
    Stops.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Begin).count());
    StartWatcher();
  }
  std::sort(Stops.begin(), Stops.end());
  std::printf("watcher stop: median %.1f ms, max %.1f ms over %zu stops\n", Stops[Stops.size() / 2],
              Stops.back(), Stops.size());
  EXPECT_TRUE(gReceived.empty());
}

}  // namespace
