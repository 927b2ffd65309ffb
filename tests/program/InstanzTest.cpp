// A second start's wait for the running copy's window, against a stand-in for the first copy:
// a thread that owns the guard's mutex and shows a window of its own, or ends without one.
#include "program/Instanz.h"

#include "komponenten/Application.h"
#include "komponenten/Handles.h"
#include "komponenten/Naht.h"
#include "registry/Anfragen.h"
#include "registry/KsRegistry.h"
#include "registry/KsRegistryWatcher.h"
#include "testhilfen/Anwendung.h"
#include "testhilfen/PostfachHilfen.h"
#include "utils/KsUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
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

// ---- The guard's creation ----------------------------------------------------------------

using testhilfen::VerweigerteSperre;

// Whether a start is a second one, by what the creation of the guard met: only a mutex that
// exists makes one, whether this user may open it or not; any other failure is a first start.
TEST(InstanzSperre, OnlyAnExistingMutexMakesASecondStart) {
  const std::wstring Name = kName + L"Sperre";
  struct Row {
    const char* What;
    std::wstring Name;
    int Vorher;  // 0: none; 1: held by another copy; 2: held under a security that denies access
    bool ZweiteKopie;
    bool MitMutex;
  };
  const Row Rows[] = {
      {"no copy runs", Name + L"1", 0, false, true},
      {"a copy holds it", Name + L"2", 1, true, true},
      {"a copy holds it and this user may not open it", Name + L"3", 2, true, false},
      {"the creation fails otherwise", L"KeinNamensraum\\" + Name, 0, false, false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.What);
    UniqueKernelHandle Vorher;
    if (R.Vorher == 1) Vorher.reset(CreateMutexW(nullptr, TRUE, R.Name.c_str()));
    if (R.Vorher == 2) Vorher = VerweigerteSperre(R.Name.c_str());
    if (R.Vorher != 0) {
      ASSERT_TRUE(Vorher) << "the other copy's mutex could not be made";
    }
    const TInstanzSperre Sperre = InstanzSperreAnlegen(R.Name.c_str());
    EXPECT_EQ(Sperre.ZweiteKopie, R.ZweiteKopie);
    EXPECT_EQ(static_cast<bool>(Sperre.Mutex), R.MitMutex);
    if (Vorher) ReleaseMutex(Vorher.get());
  }
}

// ---- The window walk -----------------------------------------------------------------------

// The test's hook for the walk: at the seam of the window walk, the window named is destroyed
// when the walk reaches it, as a window that goes while a second start looks.
HWND gZerstoeren = nullptr;
void FensterZerstoeren(const char* AName, void* AWert) {
  if (std::string(AName) == "Fensterliste.Fenster" && AWert == gZerstoeren && gZerstoeren) {
    DestroyWindow(gZerstoeren);
    gZerstoeren = nullptr;
  }
}

// A window above the running copy's, destroyed while the walk is on it, does not hide the
// running copy's window from the search, of any class or of the copy's own.
TEST(Fenstersuche, AWindowDestroyedDuringTheWalkDoesNotEndIt) {
  FirstCopy First(0);
  while (!First.Window) Sleep(1);
  for (const bool EigeneKlasse : {false, true}) {
    SCOPED_TRACE(EigeneKlasse ? "of the copy's own class" : "of any class");
    const HWND Oben = CreateWindowExW(0, EigeneKlasse ? KlasseRegistriert() : L"STATIC", L"Anderes",
                                      WS_OVERLAPPED | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(Oben, nullptr);
    SetWindowPos(Oben, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    gZerstoeren = Oben;
    NahtHaken().store(&FensterZerstoeren);
    const HWND Gefunden =
        EigeneKlasse ? utils::FindWindowOfClassByTitleEnd(kKlasse, kName) : utils::FindWindowByTitleEnd(kName);
    NahtHaken().store(nullptr);
    EXPECT_EQ(gZerstoeren, nullptr) << "the walk never reached the window above";
    EXPECT_FALSE(IsWindow(Oben));
    EXPECT_EQ(Gefunden, First.Window.load());
  }
}

// ---- A start while the running copy closes --------------------------------------------------

// Holds the threads of this process at the seams of a start that meets a closing copy: the
// second start right after its write, until the closing copy has stopped its watcher, and the
// watcher at every round, before it looks, until its stop has been asked for.
struct SchliessendeKopie {
  UniqueKernelHandle Geschrieben{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle Beendet{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle Gestoppt{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};
SchliessendeKopie* gSchliessend = nullptr;
void SchliessendHalten(const char* AName, void*) {
  if (!gSchliessend) return;
  const std::string Name(AName);
  if (Name == "Postfach.Geschrieben") {
    SetEvent(gSchliessend->Geschrieben.get());
    WaitForSingleObject(gSchliessend->Gestoppt.get(), 30000);
  } else if (Name == "Waechter.Runde") {
    WaitForSingleObject(gSchliessend->Beendet.get(), 30000);
  }
}

// The running copy, with its real watcher, begins its close right after the start's write has
// landed and before its watcher has looked: the request stays untaken, and the start, once the
// copy has ended, goes on as the first copy instead of counting as handed over to a copy that
// is gone.
TEST_F(ZweiterStart, ARequestWrittenWhileTheCopyClosesLeavesTheStartTheFirstCopy) {
  SchliessendeKopie Seams;
  std::atomic<bool> Shown{false};
  std::thread Closing([&] {
    HANDLE Mutex = CreateMutexW(nullptr, TRUE, kName.c_str());
    const UniqueHwnd Wnd(CreateWindowExW(0, KlasseRegistriert(), (L"Test " + kName).c_str(),
                                         WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr));
    std::unique_ptr<TWatchRegistrySettings> Watcher = TWatchRegistrySettings::Create(Wnd.get(), kName);
    Shown = true;
    while (WaitForSingleObject(Seams.Geschrieben.get(), 0) != WAIT_OBJECT_0) {
      MSG Msg;
      while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
      Sleep(1);
    }
    // The close, as the program block makes it: stop the watcher, wait for it, give the guard up.
    Watcher->Terminate();
    SetEvent(Seams.Beendet.get());
    Watcher->WaitFor();
    Watcher.reset();
    ReleaseMutex(Mutex);
    CloseHandle(Mutex);
    SetEvent(Seams.Gestoppt.get());
  });
  while (!Shown) Sleep(1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  gSchliessend = &Seams;
  NahtHaken().store(&SchliessendHalten);
  const TZweiterStart Result = AnKopieUebergeben(Mine.get(), kKlasse, kName, kName, 5000);
  NahtHaken().store(nullptr);
  gSchliessend = nullptr;
  SetEvent(Seams.Geschrieben.get());
  Closing.join();
  EXPECT_EQ(Result, TZweiterStart::ErsteKopie);
  EXPECT_TRUE(ReleaseMutex(Mine.get())) << "the start does not own the mutex";
}

// ---- The watcher's death --------------------------------------------------------------------

// The errors that reached the application's error box.
struct FehlerBox {
  void Melden(TObject*, const std::exception& AError) { Texte.push_back(ExceptionMessage(AError)); }
  std::vector<std::wstring> Texte;
};

std::atomic<int> gWaechterTode{0};
void WaechterToeten(const char* AName, void*) {
  if (std::string(AName) == "Waechter.Genommen" && gWaechterTode > 0) {
    --gWaechterTode;
    throw std::runtime_error("Der W\xC3\xA4" "chter ist gestorben");
  }
}

int gFokusAnfragen = 0;
LRESULT CALLBACK HauptfensterProc(HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) noexcept {
  if (AMsg == WM_PROGRAMSETFOCUS) {
    ++gFokusAnfragen;
    return 0;
  }
  return DefWindowProcW(AWnd, AMsg, W, L);
}

// A window of the test's own, standing in for the main window, that counts the set-focus
// requests the watcher sends it.
class Hauptfenster {
public:
  Hauptfenster() {
    WNDCLASSW Class{};
    Class.lpfnWndProc = HauptfensterProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = L"DadomatInstanzTestHaupt";
    RegisterClassW(&Class);
    FWnd.reset(CreateWindowExW(0, Class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Class.hInstance,
                               nullptr));
  }
  HWND Handle() const { return FWnd.get(); }

private:
  UniqueHwnd FWnd;
};

// Handles this thread's messages until ACondition holds, at most AMilliseconds.
template <class F>
bool PumpenBis(F ACondition, DWORD AMilliseconds = 10000) {
  const ULONGLONG Ende = GetTickCount64() + AMilliseconds;
  while (!ACondition() && GetTickCount64() < Ende) {
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return ACondition();
}

// Whether a later start, on another thread, gets the guard AName: it has been given up, released
// or closed.
bool SperreFrei(const std::wstring& AName) {
  bool Frei = false;
  std::thread Anderer([&] {
    const UniqueKernelHandle M(CreateMutexW(nullptr, FALSE, AName.c_str()));
    const DWORD W = M ? WaitForSingleObject(M.get(), 0) : WAIT_FAILED;
    Frei = W == WAIT_OBJECT_0 || W == WAIT_ABANDONED;
    if (Frei) ReleaseMutex(M.get());
  });
  Anderer.join();
  return Frei;
}

// A watcher that dies of an exception (thrown at its seam after a take): its error reaches the
// application's error box on the main thread. The first death is made good by a new watcher,
// which answers the next request; after a second death the guard is given up, so that a later
// start becomes the first copy instead of waiting for an answer that never comes.
TEST_F(ZweiterStart, AWatcherThatDiesIsReportedAndReplacedOnceThenTheGuardIsGivenUp) {
  ASSERT_NE(Application, nullptr);
  struct Row {
    const char* What;
    int Tode;
    bool Beantwortet;  // the request after the deaths is answered
    bool SperreAufgegeben;
  };
  const Row Rows[] = {
      {"one death: replaced", 1, true, false},
      {"two deaths: the guard given up", 2, false, true},
  };
  const Hauptfenster Haupt;
  ASSERT_NE(Haupt.Handle(), nullptr);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.What);
    FehlerBox Box;
    Application->OnException = {&Box, &FehlerBox::Melden};
    const std::wstring SperrName = kName + L"Waechter" + std::to_wstring(R.Tode);
    TSperrRahmen Sperre(UniqueKernelHandle(CreateMutexW(nullptr, TRUE, SperrName.c_str())));
    // Under the mailbox's lock, as a second start writes: a take must not delete the key under it.
    const auto Anfrage = [] { return WriteRegistrySettings(kName, TRegistrySettings::rsSetFocus(L"")); };
    gFokusAnfragen = 0;
    gWaechterTode = R.Tode;
    NahtHaken().store(&WaechterToeten);
    struct HakenAus {
      ~HakenAus() { NahtHaken().store(nullptr); }
    } HakenAmEnde;
    {
      const TWaechterRahmen Waechter(Haupt.Handle(), Sperre, kName);
      for (int Tod = 1; Tod <= R.Tode; ++Tod) {
        ASSERT_TRUE(Anfrage());
        ASSERT_TRUE(PumpenBis([&] { return Box.Texte.size() == static_cast<size_t>(Tod); }))
            << "death " << Tod << " was not reported";
        EXPECT_EQ(Box.Texte.back(), L"Der W\u00e4chter ist gestorben");
      }
      ASSERT_TRUE(Anfrage());
      // Without a watcher, a second long enough for one that answers within milliseconds.
      EXPECT_EQ(PumpenBis([] { return gFokusAnfragen == 1; }, R.Beantwortet ? 10000 : 1000), R.Beantwortet);
      EXPECT_EQ(SperreFrei(SperrName), R.SperreAufgegeben);
    }
    NahtHaken().store(nullptr);
    Application->OnException = {};
    EXPECT_EQ(Box.Texte.size(), static_cast<size_t>(R.Tode));
    RegDeleteTreeW(HKEY_CURRENT_USER, kName.c_str());
  }
}

}  // namespace
