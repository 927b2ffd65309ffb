#pragma once
// The instance guard: one running copy per logged-on user. A named mutex tells a first start
// from a second one; a second start leaves a set-focus request in the mailbox and ends, unless
// the running copy ended while it waited; the first copy runs the mailbox watcher while its
// message loop runs, until its close is accepted.
#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "komponenten/Handles.h"
#include "utils/Identitaet.h"

class TObject;
class TWatchRegistrySettings;
enum class TAlteAnfragen;

// The guard's mutex handle (empty when it could not be created), whether the guard's mutex
// already existed at the creation (held by another copy or not), and the guard's name. At a
// start a failed creation counts as a first start (with no mutex), except when access was
// denied: the mutex then exists, made by a copy running as administrator, and this start is a
// second one that has no mutex to wait on; it can only try to make the guard again. ZweiteKopie
// stays true until a second start takes the guard for itself (TZweiterStart::ErsteKopie).
struct TInstanzSperre {
  UniqueKernelHandle Mutex;
  bool ZweiteKopie = false;
  std::wstring Name;
};
TInstanzSperre InstanzSperreAnlegen();
// The same for a guard of any name.
TInstanzSperre InstanzSperreAnlegen(const wchar_t* AName);

// What a second start does: hand over to the running copy, or, when that copy ended while this
// start waited for it, go on as the first copy.
enum class TZweiterStart {
  Uebergeben,      // the request was written and taken
  NichtsGefunden,  // no window whose title ends with the title: nothing written (and, for a start
                   // that may not open the guard, it could not be had: it still existed, another
                   // object of its name stood in its place, or a guard made anew meanwhile, open
                   // to this user, was held by another copy)
  Unbeantwortet,   // nobody took the request (or it could not be written), and the guard could not
                   // be had within the bound: its mutex stayed held, or, for a start that may not
                   // open it, it still existed, another object of its name stood in its place, or
                   // a guard made anew meanwhile, open to this user, stayed held by another copy
  ErsteKopie,      // the running copy has ended, and this thread owns the guard's mutex now: one it
                   // waited for, or made anew; no other failure of the creation counts here
};

// A second start's whole work: find the running copy and ask it to come to the front. A start
// in the short time before the running copy's main window is up waits for it, as long as
// that copy still holds AMutex and at most kAufLaufendeKopieWarten; a request written earlier
// would be dropped as stale by the running copy's watcher. A request that nobody takes was
// meant for a copy that is closing: the start then waits for the guard, at most
// kAufFreieSperreWarten, and goes on as the first copy when it gets it (a start without a mutex
// to wait on tries to make the guard anew meanwhile, and once more when it found no window);
// ASperre then holds it, and its ZweiteKopie is false.
TZweiterStart AnLaufendeKopieUebergeben(TInstanzSperre& ASperre);
inline constexpr DWORD kAufLaufendeKopieWarten = 5000;
inline constexpr DWORD kAufFreieSperreWarten = 10000;

// What the wait found. It ends early with the visible window of class AKlasse whose title ends
// with ATitel (the running copy's main window is of the program's own class), or, with
// SperreUebernommen, when AMutex came free (released or abandoned by the thread that held it),
// which makes the calling thread its owner. Otherwise it ends after AMilliseconds, and the title
// rule decides: Fenster is the first window of any class, visible or not, whose title ends with
// ATitel.
struct TLaufendeKopie {
  HWND Fenster = nullptr;
  bool SperreUebernommen = false;
};
TLaufendeKopie LaufendeKopieAbwarten(HANDLE AMutex, const wchar_t* AKlasse, const std::wstring& ATitel,
                                     DWORD AMilliseconds);

// The process a second start passes its foreground right to: that of AFenster, the window the
// wait found, when it is of class AKlasse, never another program's window of the same title;
// 0 otherwise.
DWORD ProzessFuerVordergrund(HWND AFenster, const wchar_t* AKlasse);

// The same for any guard, class, title, mailbox and bounds.
TZweiterStart AnKopieUebergeben(TInstanzSperre& ASperre, const wchar_t* AKlasse, const std::wstring& ATitel,
                                const std::wstring& APostfach, DWORD AMilliseconds,
                                DWORD AMutexMilliseconds = kAufFreieSperreWarten);

// Owns the guard's mutex for the first copy's block: when the block is left, also by an
// exception, the mutex is released and then closed. A closed handle alone would leave it owned
// until the main thread ends, after the windows are gone, and a start in between would meet a
// copy that no longer answers.
class TSperrRahmen {
public:
  explicit TSperrRahmen(UniqueKernelHandle AMutex) : FMutex(std::move(AMutex)) {}
  ~TSperrRahmen() { Aufgeben(); }
  // Gives the guard up before the block ends, on the main thread that owns it: later starts then
  // run as first copies.
  void Aufgeben() noexcept {
    if (FMutex) ReleaseMutex(FMutex.get());
    FMutex.reset();
  }
  TSperrRahmen(const TSperrRahmen&) = delete;
  TSperrRahmen& operator=(const TSperrRahmen&) = delete;

private:
  UniqueKernelHandle FMutex;
};

// Runs the watcher for the main window AWnd from construction until the frame is left, also
// by an exception; then stops it, waits for it (handling what it still sends) and frees it.
// The copy's close stops it earlier: from the moment the application is told to end (its
// Terminate, which the main form's close calls) the watcher takes no request, so a start that
// writes one then finds it untaken and becomes the first copy; one taken before is answered.
// A watcher that dies of an exception is replaced once, and its error goes to the
// application's error box on the main thread; a request it took and had not answered is answered
// here, and the replacement drops nothing, so that no start that counts as handed over goes
// unanswered (but for a take that fails midway on a value of the wrong type: it drops what it
// had read). When no watcher runs after a death (a second death, a replacement that could not
// be made, or any death once the close was accepted, which is reported and answered too but not
// replaced) the guard ASperre is given up at once, before the error box, so that later starts,
// which nobody would answer, run as first copies instead of waiting in vain. After a close
// without a death the guard is kept until the watcher has ended, and given up with the block.
class TWaechterRahmen {
public:
  TWaechterRahmen(HWND AWnd, TSperrRahmen& ASperre, const std::wstring& APostfach = kPostfach);
  ~TWaechterRahmen();
  TWaechterRahmen(const TWaechterRahmen&) = delete;
  TWaechterRahmen& operator=(const TWaechterRahmen&) = delete;

private:
  void Starten(TAlteAnfragen AAlte);
  void WatcherEnded(TObject* ASender);
  void AnwendungEndet(TObject* ASender);

  const HWND FWnd;
  TSperrRahmen& FSperre;
  const std::wstring FPostfach;
  // Empty only when a replacement could not be made.
  std::unique_ptr<TWatchRegistrySettings> FWatcher;
  // A watcher that died: still inside its report to the main thread when it is replaced, so
  // freed only with the frame.
  std::unique_ptr<TWatchRegistrySettings> FGestorben;
  bool FErsetzt = false;
};
