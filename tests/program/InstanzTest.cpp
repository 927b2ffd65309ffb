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
#include "testhilfen/FehlerBox.h"
#include "testhilfen/PostfachHilfen.h"
#include "testhilfen/Win32Hilfen.h"
#include "utils/KsUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using testhilfen::FehlerBox;
using testhilfen::SperreFrei;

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

// The first copy: owns the mutex from its start; after ATitleAfterMs (negative: not by itself), or
// when told to, its window gets the title and is shown; when told to stop, it releases the mutex
// or, by default, ends owning it, which abandons it.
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
  void Zeigen() { FZeigen = true; }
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
      if (!Self->Window && (Self->FZeigen || (Self->FTitleAfterMs >= 0 &&
                                              GetTickCount64() - Begin >= ULONGLONG(Self->FTitleAfterMs)))) {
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
  std::atomic<bool> FZeigen{false};
};

// The rounds of a start's wait for the running copy, counted at their seam; at round ARunde the
// hook does ATun, so that it happens while the wait runs, after it has looked that many times less
// one, every time.
class WarteRunden {
public:
  WarteRunden(int ARunde, std::function<void()> ATun) : FRunde(ARunde), FTun(std::move(ATun)) {
    sAktiv = this;
    NahtHaken().store(&WarteRunden::Haken);
  }
  ~WarteRunden() {
    NahtHaken().store(nullptr);
    sAktiv = nullptr;
  }
  int Runden() const { return FRunden; }

private:
  static void Haken(const char* AName, void*) {
    WarteRunden* Self = sAktiv;
    if (!Self || std::string(AName) != "Zweitstart.Warten") return;
    if (++Self->FRunden == Self->FRunde && Self->FTun) Self->FTun();
  }
  static inline WarteRunden* sAktiv = nullptr;
  const int FRunde;
  const std::function<void()> FTun;
  int FRunden = 0;
};

// The copy's window gets its title only after the wait has looked once and found nothing, and
// is up before the second look: the wait ends at that look, not at its bound.
TEST(LaufendeKopie, AWindowThatGetsItsTitleLaterIsWaitedFor) {
  FirstCopy First(-1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  bool Gezeigt = false;
  const WarteRunden Warte(2, [&] {
    First.Zeigen();
    Gezeigt = testhilfen::WaitUntil([&] { return First.Window.load() != nullptr; });
  });
  const TLaufendeKopie Found = LaufendeKopieAbwarten(Mine.get(), kKlasse, kName, 20000);
  EXPECT_TRUE(Gezeigt) << "the copy's window did not come up";
  EXPECT_EQ(Warte.Runden(), 2) << "the wait did not end at the look after the title came";
  EXPECT_FALSE(Found.SperreUebernommen);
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
    EXPECT_FALSE(Found.SperreUebernommen);
    DestroyWindow(Foreign);
  }
}

// A first copy that ends while a start waits for its window, its thread abandoning the mutex or
// releasing it first: the wait ends with it, at its first look, and leaves the waiting thread
// owning the mutex, as the new first copy.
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
    const WarteRunden Warte(0, {});
    const TLaufendeKopie Found = LaufendeKopieAbwarten(Mine.get(), kKlasse, kName, Bound);
    EXPECT_TRUE(Found.SperreUebernommen);
    EXPECT_EQ(Found.Fenster, nullptr);
    EXPECT_EQ(Warte.Runden(), 1) << "waited for a copy that had ended";
    // Only the owner can release it.
    EXPECT_TRUE(ReleaseMutex(Mine.get())) << "the waiting thread does not own the mutex";
  }
}

// The same while the wait runs: the first copy ends after the wait has found it holding the
// mutex once.
TEST(LaufendeKopie, AFirstCopyThatEndsDuringTheWaitHandsTheMutexOn) {
  constexpr DWORD Bound = 60000;
  FirstCopy First(-1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  const WarteRunden Warte(2, [&] { First.Stop(); });
  const TLaufendeKopie Found = LaufendeKopieAbwarten(Mine.get(), kKlasse, kName, Bound);
  EXPECT_GE(Warte.Runden(), 2);
  EXPECT_TRUE(Found.SperreUebernommen);
  EXPECT_TRUE(ReleaseMutex(Mine.get())) << "the waiting thread does not own the mutex";
}

// Nobody shows a window: the wait ends at its bound with nothing, the mutex still held.
TEST(LaufendeKopie, NoWindowWithinTheBoundGivesNothing) {
  FirstCopy First(-1);
  const UniqueKernelHandle Mine(CreateMutexW(nullptr, TRUE, kName.c_str()));
  const TLaufendeKopie Found = LaufendeKopieAbwarten(Mine.get(), kKlasse, kName, 200);
  EXPECT_EQ(Found.Fenster, nullptr);
  EXPECT_FALSE(Found.SperreUebernommen);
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
  TInstanzSperre Mine = InstanzSperreAnlegen(kName.c_str());
  ASSERT_TRUE(Mine.ZweiteKopie);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    UniqueHwnd Foreign;
    if (!R.Title.empty()) {
      Foreign.reset(CreateWindowExW(0, L"STATIC", R.Title.c_str(), WS_OVERLAPPED | (R.Visible ? WS_VISIBLE : 0), 0,
                                    0, 100, 100, nullptr, nullptr, nullptr, nullptr));
      ASSERT_NE(Foreign.get(), nullptr);
    }
    Taker Running;
    const TZweiterStart Result = AnKopieUebergeben(Mine, kKlasse, T, kName, 300);
    EXPECT_EQ(Result, R.Writes ? TZweiterStart::Uebergeben : TZweiterStart::NichtsGefunden);
    const std::vector<std::wstring> Expected = R.Writes ? std::vector<std::wstring>{L"1"} : std::vector<std::wstring>{};
    EXPECT_EQ(Running.Stop(), Expected) << "the set-focus requests written";
  }
  EXPECT_FALSE(ReleaseMutex(Mine.Mutex.get())) << "the start took a mutex the first copy still holds";
}

// A copy that is closing: it has shown its window, then closes its mutex handle without
// releasing the mutex, which stays owned until its thread ends once the start has found its
// request untaken, and its watcher takes nothing any more. A start that meets it writes a request
// nobody takes; it waits for the mutex and, when that comes free (here abandoned), goes on as the
// first copy.
TEST_F(ZweiterStart, AStartWhoseRequestIsNotTakenBecomesTheFirstCopyWhenTheClosingCopyEnds) {
  std::atomic<bool> Shown{false};
  std::atomic<bool> CloseHandleNow{false};
  std::atomic<bool> Closed{false};
  static HANDLE sUnbeantwortet = nullptr;
  const UniqueKernelHandle Unbeantwortet(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  sUnbeantwortet = Unbeantwortet.get();
  std::thread Closing([&] {
    HANDLE Mutex = CreateMutexW(nullptr, TRUE, kName.c_str());
    const UniqueHwnd Wnd(CreateWindowExW(0, KlasseRegistriert(), (L"Test " + kName).c_str(),
                                         WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                         GetModuleHandleW(nullptr), nullptr));
    Shown = true;
    while (!CloseHandleNow) Sleep(1);
    CloseHandle(Mutex);
    Closed = true;
    // Answers what the start's window search sends meanwhile.
    const HANDLE Warten = Unbeantwortet.get();
    while (MsgWaitForMultipleObjects(1, &Warten, FALSE, 60000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
      MSG Msg;
      while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
    }
  });
  while (!Shown) Sleep(1);
  TInstanzSperre Mine = InstanzSperreAnlegen(kName.c_str());
  ASSERT_TRUE(Mine.ZweiteKopie);
  CloseHandleNow = true;
  while (!Closed) Sleep(1);
  NahtHaken().store([](const char* AName, void*) {
    if (std::string(AName) == "Zweitstart.Unbeantwortet") SetEvent(sUnbeantwortet);
  });
  const TZweiterStart Result = AnKopieUebergeben(Mine, kKlasse, kName, kName, 5000);
  NahtHaken().store(nullptr);
  SetEvent(Unbeantwortet.get());
  Closing.join();
  EXPECT_EQ(Result, TZweiterStart::ErsteKopie);
  EXPECT_TRUE(ReleaseMutex(Mine.Mutex.get())) << "the start does not own the mutex";
}

// A first copy that ends while a start waits for its window, abandoning its guard or releasing
// it: the start goes on as the first copy, owning the guard once and counted as the first copy.
TEST_F(ZweiterStart, AStartWhoseRunningCopyEndsWhileItWaitsForTheWindowIsTheFirstCopy) {
  for (const bool Releases : {false, true}) {
    SCOPED_TRACE(Releases ? "released" : "abandoned");
    FirstCopy First(-1, Releases);
    TInstanzSperre Mine = InstanzSperreAnlegen(kName.c_str());
    ASSERT_TRUE(Mine.ZweiteKopie);
    ASSERT_TRUE(Mine.Mutex);
    const WarteRunden Warte(2, [&] { First.Stop(); });
    const TZweiterStart Result = AnKopieUebergeben(Mine, kKlasse, kName, kName, 60000);
    EXPECT_GE(Warte.Runden(), 2);
    EXPECT_EQ(Result, TZweiterStart::ErsteKopie);
    EXPECT_FALSE(Mine.ZweiteKopie) << "the start still counts as a second one";
    EXPECT_TRUE(ReleaseMutex(Mine.Mutex.get())) << "the start does not own the guard";
    EXPECT_TRUE(SperreFrei(kName)) << "the start owned the guard twice";
  }
}

// The foreground goes only to a copy of the program: a window of another class with the same
// title, which the wait finds at its bound when it is alone, is never given it; the wait finds
// the copy's window below it, whose process is.
TEST(ZweiterStartVordergrund, OnlyAWindowOfTheProgramsOwnClassIsGivenTheForeground) {
  const UniqueHwnd Foreign(CreateWindowExW(0, L"STATIC", (L"Ordner " + kName).c_str(), WS_OVERLAPPED | WS_VISIBLE, 0,
                                           0, 100, 100, nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(Foreign.get(), nullptr);
  const HWND Allein = LaufendeKopieAbwarten(nullptr, kKlasse, kName, 100).Fenster;
  ASSERT_EQ(Allein, Foreign.get());
  EXPECT_EQ(ProzessFuerVordergrund(Allein, kKlasse), 0u) << "the foreground went to another program's window";
  FirstCopy First(0);
  while (!First.Window) Sleep(1);
  SetWindowPos(Foreign.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const HWND Gefunden = LaufendeKopieAbwarten(nullptr, kKlasse, kName, 3000).Fenster;
  ASSERT_EQ(Gefunden, First.Window.load());
  EXPECT_EQ(ProzessFuerVordergrund(Gefunden, kKlasse), GetCurrentProcessId());
  EXPECT_EQ(ProzessFuerVordergrund(nullptr, kKlasse), 0u);
}

// The foreground right goes, through the whole hand-over, to the process of a window of the
// copy's own class: the one the wait found, or, when the wait ended at its bound on another
// program's window of the same title, the copy's hidden window below it; with no window of the
// copy's class, to nobody. The seam sees the process the right is passed to.
DWORD gVordergrund = 0;
int gVordergrundMal = 0;
void VordergrundMerken(const char* AName, void* AWert) {
  if (std::string(AName) != "Zweitstart.Vordergrund") return;
  gVordergrund = *static_cast<const DWORD*>(AWert);
  ++gVordergrundMal;
}

TEST_F(ZweiterStart, TheForegroundRightGoesToTheCopysOwnWindowThroughTheHandOver) {
  struct Row {
    const char* What;
    bool Eigenes;  // a window of the copy's class with the title
    bool Sichtbar;
    bool Fremdes;  // another program's window of the same title, on top
  };
  const Row Rows[] = {
      {"the copy's window is up", true, true, false},
      {"the wait ends on a foreign window above the copy's hidden one", true, false, true},
      {"only a foreign window", false, false, true},
  };
  FirstCopy First(-1);
  TInstanzSperre Mine = InstanzSperreAnlegen(kName.c_str());
  ASSERT_TRUE(Mine.ZweiteKopie);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.What);
    UniqueHwnd Eigenes;
    UniqueHwnd Fremdes;
    if (R.Eigenes) {
      Eigenes.reset(CreateWindowExW(0, KlasseRegistriert(), (L"Test " + kName).c_str(),
                                    WS_OVERLAPPED | (R.Sichtbar ? WS_VISIBLE : 0), 0, 0, 100, 100, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr));
      ASSERT_TRUE(Eigenes);
    }
    if (R.Fremdes) {
      Fremdes.reset(CreateWindowExW(0, L"STATIC", (L"Ordner " + kName).c_str(), WS_OVERLAPPED | WS_VISIBLE, 0, 0,
                                    100, 100, nullptr, nullptr, nullptr, nullptr));
      ASSERT_TRUE(Fremdes);
      SetWindowPos(Fremdes.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      ASSERT_EQ(utils::FindWindowByTitleEnd(kName), Fremdes.get()) << "the foreign window is not the first match";
    }
    gVordergrund = 0;
    gVordergrundMal = 0;
    Taker Running;
    NahtHaken().store(&VordergrundMerken);
    const TZweiterStart Result = AnKopieUebergeben(Mine, kKlasse, kName, kName, 300);
    NahtHaken().store(nullptr);
    EXPECT_EQ(Result, TZweiterStart::Uebergeben);
    EXPECT_EQ(Running.Stop(), std::vector<std::wstring>{L"1"}) << "the set-focus requests written";
    EXPECT_EQ(gVordergrundMal, R.Eigenes ? 1 : 0) << "times the foreground right was passed on";
    EXPECT_EQ(gVordergrund, R.Eigenes ? GetCurrentProcessId() : 0u) << "the process given the foreground right";
  }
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
// second start right after its write, until the closing copy has given its guard up, and the
// watcher, woken by that write, on its way to the mailbox's lock, until its stop has been asked
// for: past the top of its round, so that only the look at the stop under the lock keeps it from
// taking the request.
struct SchliessendeKopie {
  UniqueKernelHandle Geschrieben{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle VorDemSchloss{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle StopVerlangt{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle SperreAufgegeben{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};
SchliessendeKopie* gSchliessend = nullptr;
void SchliessendHalten(const char* AName, void*) {
  if (!gSchliessend) return;
  const std::string Name(AName);
  if (Name == "Postfach.Geschrieben") {
    SetEvent(gSchliessend->Geschrieben.get());
    WaitForSingleObject(gSchliessend->SperreAufgegeben.get(), 30000);
  } else if (Name == "Postfach.Nehmen") {
    SetEvent(gSchliessend->VorDemSchloss.get());
    WaitForSingleObject(gSchliessend->StopVerlangt.get(), 30000);
  }
}

// The running copy, with its real watcher, begins its close right after the start's write has
// landed, while its watcher is already on its way to take it: the request stays untaken, and
// the start, once the copy has ended, goes on as the first copy instead of counting as handed
// over to a copy that is gone.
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
    const auto Ereignis = [&](HANDLE AEreignis) {
      while (MsgWaitForMultipleObjects(1, &AEreignis, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG Msg;
        while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
      }
    };
    Ereignis(Seams.Geschrieben.get());
    Ereignis(Seams.VorDemSchloss.get());
    // The close, as the program block makes it: stop the watcher, wait for it, give the guard up.
    Watcher->Terminate();
    SetEvent(Seams.StopVerlangt.get());
    Watcher->WaitFor();
    Watcher.reset();
    ReleaseMutex(Mutex);
    CloseHandle(Mutex);
    SetEvent(Seams.SperreAufgegeben.get());
  });
  while (!Shown) Sleep(1);
  TInstanzSperre Mine = InstanzSperreAnlegen(kName.c_str());
  ASSERT_TRUE(Mine.ZweiteKopie);
  gSchliessend = &Seams;
  NahtHaken().store(&SchliessendHalten);
  const TZweiterStart Result = AnKopieUebergeben(Mine, kKlasse, kName, kName, 5000);
  NahtHaken().store(nullptr);
  gSchliessend = nullptr;
  SetEvent(Seams.Geschrieben.get());
  SetEvent(Seams.VorDemSchloss.get());
  Closing.join();
  EXPECT_EQ(Result, TZweiterStart::ErsteKopie);
  EXPECT_TRUE(ReleaseMutex(Mine.Mutex.get())) << "the start does not own the mutex";
}

// A copy running as administrator, closing: its guard, which this user may not open, and its
// window stand while the start writes a request that nobody takes. The start has no mutex to
// wait on; it tries the guard again within its bound and, once the copy has closed it, makes it
// anew and goes on as the first copy. A guard that stays is waited out to the bound. What takes
// the guard's place while the start is held right after its write decides the rest: a guard
// open to this user, made by a copy that started meanwhile, is waited on as any other; another
// object of its name makes the creation fail otherwise, which after a written request makes no
// first copy (it might be a second watcher on the mailbox it wrote to).
TEST_F(ZweiterStart, AStartThatMayNotOpenTheGuardBecomesTheFirstCopyWhenTheGuardGoes) {
  enum class Danach { Bleibt, Nichts, OffenFrei, OffenGehalten, FremdesObjekt };
  struct Row {
    const char* What;
    Danach Platz;
    DWORD Grenze;
    TZweiterStart Ergebnis;
    bool MitMutex;  // the start has a handle to the guard at the end
    bool Besitzt;   // and owns it
  };
  const Row Rows[] = {
      {"the guard goes while the start waits", Danach::Nichts, 30000, TZweiterStart::ErsteKopie, true, true},
      {"the guard stays", Danach::Bleibt, 300, TZweiterStart::Unbeantwortet, false, false},
      {"a free guard open to this user takes its place", Danach::OffenFrei, 30000, TZweiterStart::ErsteKopie, true,
       true},
      {"a held guard open to this user takes its place", Danach::OffenGehalten, 300, TZweiterStart::Unbeantwortet,
       true, false},
      {"another object of its name takes its place", Danach::FremdesObjekt, 300, TZweiterStart::Unbeantwortet, false,
       false},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.What);
    const std::wstring SperrName = kName + L"Verweigert" + std::to_wstring(&R - Rows);
    const UniqueKernelHandle Unbeantwortet(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const UniqueKernelHandle Getauscht(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> Bereit{false};
    std::atomic<bool> Ende{false};
    std::atomic<bool> Ersetzt{true};
    std::thread Kopie([&] {
      UniqueKernelHandle Sperre = testhilfen::VerweigerteSperre(SperrName.c_str());
      UniqueKernelHandle Ersatz;
      const UniqueHwnd Wnd(CreateWindowExW(0, KlasseRegistriert(), (L"Test " + kName).c_str(),
                                           WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                           GetModuleHandleW(nullptr), nullptr));
      Bereit = Sperre && Wnd;
      const HANDLE Warten = Unbeantwortet.get();
      while (!Ende) {
        if (R.Platz != Danach::Bleibt && Sperre && WaitForSingleObject(Warten, 0) == WAIT_OBJECT_0) {
          ReleaseMutex(Sperre.get());
          Sperre.reset();
          // Made before the start goes on, so that it meets this and not an empty name.
          if (R.Platz == Danach::OffenFrei || R.Platz == Danach::OffenGehalten) {
            Ersatz.reset(CreateMutexW(nullptr, R.Platz == Danach::OffenGehalten, SperrName.c_str()));
          } else if (R.Platz == Danach::FremdesObjekt) {
            Ersatz.reset(CreateEventW(nullptr, TRUE, FALSE, SperrName.c_str()));
          }
          Ersetzt = R.Platz == Danach::Nichts || (Ersatz && GetLastError() != ERROR_ALREADY_EXISTS);
          SetEvent(Getauscht.get());
        }
        MSG Msg;
        while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
        MsgWaitForMultipleObjects(1, &Warten, FALSE, 5, QS_ALLINPUT);
      }
      if (Sperre) ReleaseMutex(Sperre.get());
      if (Ersatz && R.Platz == Danach::OffenGehalten) ReleaseMutex(Ersatz.get());
    });
    struct Beenden {
      std::thread& T;
      std::atomic<bool>& Ende;
      ~Beenden() {
        Ende = true;
        T.join();
      }
    } AmEnde{Kopie, Ende};
    ASSERT_TRUE(testhilfen::WaitUntil([&] { return Bereit.load(); }));
    TInstanzSperre Mine = InstanzSperreAnlegen(SperrName.c_str());
    ASSERT_TRUE(Mine.ZweiteKopie);
    ASSERT_FALSE(Mine.Mutex) << "this user may open the guard";
    static HANDLE sUnbeantwortet = nullptr;
    static HANDLE sGetauscht = nullptr;
    static bool sTauschAbwarten = false;
    sUnbeantwortet = Unbeantwortet.get();
    sGetauscht = Getauscht.get();
    sTauschAbwarten = R.Platz != Danach::Bleibt;
    NahtHaken().store([](const char* AName, void*) {
      if (std::string(AName) != "Zweitstart.Unbeantwortet") return;
      SetEvent(sUnbeantwortet);
      if (sTauschAbwarten) WaitForSingleObject(sGetauscht, 30000);
    });
    const TZweiterStart Ergebnis = AnKopieUebergeben(Mine, kKlasse, kName, kName, 5000, R.Grenze);
    NahtHaken().store(nullptr);
    EXPECT_EQ(WaitForSingleObject(Unbeantwortet.get(), 0), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the request was taken";
    EXPECT_TRUE(Ersetzt) << "what takes the guard's place could not be made";
    if (R.Platz == Danach::FremdesObjekt) {
      const TInstanzSperre Nochmal = InstanzSperreAnlegen(SperrName.c_str());
      EXPECT_FALSE(Nochmal.Mutex || Nochmal.ZweiteKopie) << "the creation did not fail otherwise";
    }
    EXPECT_EQ(Ergebnis, R.Ergebnis);
    EXPECT_EQ(static_cast<bool>(Mine.Mutex), R.MitMutex);
    EXPECT_EQ(Mine.ZweiteKopie, R.Ergebnis != TZweiterStart::ErsteKopie);
    if (Mine.Mutex) {
      EXPECT_EQ(static_cast<bool>(ReleaseMutex(Mine.Mutex.get())), R.Besitzt) << "whether the start owns the guard";
    }
    // Once released, a guard the start owned is free: it did not own it twice.
    EXPECT_EQ(SperreFrei(SperrName), R.Besitzt) << "whether a later start gets the guard";
    RegDeleteTreeW(HKEY_CURRENT_USER, kName.c_str());
  }
}

// A start that may not open the guard and finds no window: the copy that held the guard has
// ended before the window wait was over (here, before it began). Its guard gone, the start makes
// it and is the first copy; a guard that stays leaves it with nothing found, as before, and so
// does another object of the guard's name, which the start cannot make its own.
TEST_F(ZweiterStart, AStartThatMayNotOpenTheGuardAndFindsNoWindowTakesTheGuardIfItWent) {
  const struct {
    const char* What;
    bool SperreGeht;
    bool FremdesObjekt;
    TZweiterStart Ergebnis;
  } Rows[] = {
      {"the guard went", true, false, TZweiterStart::ErsteKopie},
      {"the guard stays", false, false, TZweiterStart::NichtsGefunden},
      {"another object took its name", true, true, TZweiterStart::NichtsGefunden},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.What);
    const std::wstring SperrName = kName + L"OhneFenster" + std::to_wstring(&R - Rows);
    UniqueKernelHandle Fremd = testhilfen::VerweigerteSperre(SperrName.c_str());
    ASSERT_TRUE(Fremd);
    TInstanzSperre Mine = InstanzSperreAnlegen(SperrName.c_str());
    ASSERT_TRUE(Mine.ZweiteKopie);
    ASSERT_FALSE(Mine.Mutex) << "this user may open the guard";
    UniqueKernelHandle Objekt;
    if (R.SperreGeht) {
      ReleaseMutex(Fremd.get());
      Fremd.reset();
    }
    if (R.FremdesObjekt) {
      Objekt.reset(CreateEventW(nullptr, TRUE, FALSE, SperrName.c_str()));
      ASSERT_TRUE(Objekt);
    }
    EXPECT_EQ(AnKopieUebergeben(Mine, kKlasse, SperrName, SperrName, 100, 100), R.Ergebnis);
    const bool Erste = R.Ergebnis == TZweiterStart::ErsteKopie;
    EXPECT_EQ(static_cast<bool>(Mine.Mutex), Erste);
    EXPECT_EQ(Mine.ZweiteKopie, !Erste);
    if (Mine.Mutex) {
      EXPECT_TRUE(ReleaseMutex(Mine.Mutex.get())) << "the start does not own the guard";
      EXPECT_TRUE(SperreFrei(SperrName)) << "the start owned the guard twice";
    }
    if (Fremd) ReleaseMutex(Fremd.get());
    RegDeleteTreeW(HKEY_CURRENT_USER, SperrName.c_str());
  }
}

// ---- The watcher's death --------------------------------------------------------------------

// What the hook does to the watcher: the number of deaths still to come, each thrown at its seam
// after a take, before the answer; whether the first death's watcher, before it dies, sees
// another request written, as by a start that writes while it dies; whether the replacement
// cannot be made.
std::atomic<int> gWaechterTode{0};
std::atomic<bool> gNachschieben{false};
std::atomic<bool> gErsatzVerweigern{false};
// Every watcher the frame set out to make, the refused one included.
std::atomic<int> gAngelegt{0};
void WaechterToeten(const char* AName, void*) {
  const std::string Name(AName);
  if (Name == "Waechter.Genommen" && gWaechterTode > 0) {
    --gWaechterTode;
    if (gNachschieben.exchange(false)) {
      testhilfen::TPostfachSperre Sperre(kName);
      Sperre.Hold();
      const wchar_t Text[] = L"1";
      RegSetKeyValueW(HKEY_CURRENT_USER, kName.c_str(), kValueSetFocus, REG_SZ, Text, sizeof Text);
    }
    throw std::runtime_error("Der W\xC3\xA4" "chter ist gestorben");
  }
  if (Name == "Waechter.Anlegen") {
    ++gAngelegt;
    if (gErsatzVerweigern) throw std::runtime_error("Kein Thread f\xC3\xBCr den W\xC3\xA4" "chter");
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

// A watcher that dies of an exception (thrown at its seam after a take): its error reaches the
// application's error box on the main thread, and the request it took is answered all the same.
// The first death is made good by a new watcher, which drops nothing: it answers the request
// written while the first one died, and the next. After a second death, or when no replacement
// can be made, the guard is given up, so that a later start becomes the first copy instead of
// waiting for an answer that never comes; and the frame still ends without a fault. The counts
// are exact: each answer comes once and stays the only one over a short span and up to the frame's
// end, the frame makes no watcher beyond its one replacement, and a request nobody answers still
// lies in the mailbox.
TEST_F(ZweiterStart, AWatcherThatDiesIsReportedAndReplacedOnceThenTheGuardIsGivenUp) {
  ASSERT_NE(Application, nullptr);
  const std::wstring Tod = L"Der W\u00e4chter ist gestorben";
  struct Row {
    const char* What;
    int Tode;
    bool ErsatzVerweigert;
    int Antworten;     // set-focus answers to the requests written up to the last death
    bool Beantwortet;  // the request after the deaths is answered
    bool SperreAufgegeben;
    std::vector<std::wstring> Fehler;
    int Angelegt;  // watchers the frame set out to make over its life
  };
  const Row Rows[] = {
      {"one death: replaced", 1, false, 2, true, false, {Tod}, 2},
      {"two deaths: the guard given up", 2, false, 2, false, true, {Tod, Tod}, 2},
      {"no replacement can be made: the guard given up", 1, true, 1, false, true,
       {Tod, L"Kein Thread f\u00fcr den W\u00e4chter"}, 2},
  };
  // What must last: no further answer comes within it.
  const auto Bleibt = [](int AAntworten) {
    return !testhilfen::WaitUntil([&] { return gFokusAnfragen != AAntworten; }, std::chrono::milliseconds(300));
  };
  const Hauptfenster Haupt;
  ASSERT_NE(Haupt.Handle(), nullptr);
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.What);
    FehlerBox Box;
    Application->OnException = {&Box, &FehlerBox::Melden};
    const std::wstring SperrName = kName + L"Waechter" + std::to_wstring(&R - Rows);
    TSperrRahmen Sperre(UniqueKernelHandle(CreateMutexW(nullptr, TRUE, SperrName.c_str())));
    // Under the mailbox's lock, as a second start writes: a take must not delete the key under it.
    const auto Anfrage = [] { return WriteRegistrySettings(kName, TRegistrySettings::rsSetFocus(L"")); };
    gFokusAnfragen = 0;
    gAngelegt = 0;
    gWaechterTode = R.Tode;
    gNachschieben = true;
    const int Ende = R.Antworten + (R.Beantwortet ? 1 : 0);
    NahtHaken().store(&WaechterToeten);
    struct HakenAus {
      ~HakenAus() {
        NahtHaken().store(nullptr);
        gErsatzVerweigern = false;
      }
    } HakenAmEnde;
    {
      const TWaechterRahmen Waechter(Haupt.Handle(), Sperre, kName);
      gErsatzVerweigern = R.ErsatzVerweigert;
      ASSERT_TRUE(Anfrage());
      ASSERT_TRUE(testhilfen::WaitUntil([&] { return Box.Texte.size() == R.Fehler.size(); }))
          << Box.Texte.size() << " errors reported";
      EXPECT_EQ(Box.Texte, R.Fehler);
      EXPECT_TRUE(testhilfen::WaitUntil([&] { return gFokusAnfragen == R.Antworten; }))
          << gFokusAnfragen << " answers";
      EXPECT_TRUE(Bleibt(R.Antworten)) << gFokusAnfragen << " answers: one was answered twice";
      ASSERT_TRUE(Anfrage());
      // Without a watcher, a second long enough for one that answers within milliseconds.
      EXPECT_EQ(testhilfen::WaitUntil([&] { return gFokusAnfragen == R.Antworten + 1; },
                                      std::chrono::milliseconds(R.Beantwortet ? 10000 : 1000)),
                R.Beantwortet);
      EXPECT_TRUE(Bleibt(Ende)) << gFokusAnfragen << " answers after the last request";
      EXPECT_EQ(RegistrySettingsPending(kName, TRegistrySettings::rsSetFocus(L"")), !R.Beantwortet)
          << "whether the last request still lies in the mailbox";
      EXPECT_EQ(SperreFrei(SperrName), R.SperreAufgegeben);
    }
    NahtHaken().store(nullptr);
    Application->OnException = {};
    // The watchers are joined: nothing can answer any more.
    EXPECT_EQ(gFokusAnfragen, Ende) << "answers after the frame ended";
    EXPECT_EQ(Box.Texte, R.Fehler) << "errors reported after the frame ended";
    EXPECT_EQ(gAngelegt, R.Angelegt) << "watchers made";
    RegDeleteTreeW(HKEY_CURRENT_USER, kName.c_str());
  }
}

}  // namespace
