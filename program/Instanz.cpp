#include "program/Instanz.h"

#include "komponenten/Component.h"
#include "registry/KsRegistry.h"
#include "registry/KsRegistryWatcher.h"
#include "utils/Identitaet.h"
#include "utils/KsUtils.h"

TInstanzSperre InstanzSperreAnlegen(const wchar_t* AName) {
  TInstanzSperre Sperre;
  Sperre.Mutex.reset(CreateMutexW(nullptr, TRUE, AName));
  // Read at once: the next call may overwrite the last error. Access is denied when the mutex
  // exists but was made by a copy running as administrator: a copy runs, and this start must
  // not become a second one watching the same mailbox.
  const DWORD Fehler = GetLastError();
  Sperre.ZweiteKopie = Fehler == ERROR_ALREADY_EXISTS || (!Sperre.Mutex && Fehler == ERROR_ACCESS_DENIED);
  return Sperre;
}

TInstanzSperre InstanzSperreAnlegen() { return InstanzSperreAnlegen(kSperrName); }

namespace {

// The first copy holds the guard's mutex until it gives it up at the end of its block, or its
// main thread ends. The wait here takes it when it comes free, released or abandoned: then this
// thread owns it.
enum class TMutexNahme { Genommen, AndersGehalten, Fehler };
TMutexNahme MutexNehmen(HANDLE AMutex, DWORD AMilliseconds = 0) {
  switch (WaitForSingleObject(AMutex, AMilliseconds)) {
    case WAIT_TIMEOUT:
      return TMutexNahme::AndersGehalten;
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      return TMutexNahme::Genommen;
    default:
      return TMutexNahme::Fehler;
  }
}

}  // namespace

TLaufendeKopie LaufendeKopieAbwarten(HANDLE AMutex, const wchar_t* AKlasse, const std::wstring& ATitel,
                                     DWORD AMilliseconds) {
  const ULONGLONG Ende = GetTickCount64() + AMilliseconds;
  while (GetTickCount64() < Ende) {
    // Visible means past the running copy's CreateForm and the first take of its watcher.
    const HWND Eigenes = utils::FindWindowOfClassByTitleEnd(AKlasse, ATitel);
    if (Eigenes && IsWindowVisible(Eigenes)) return {Eigenes, false};
    if (AMutex) {
      const TMutexNahme Nahme = MutexNehmen(AMutex);
      if (Nahme == TMutexNahme::Genommen) return {nullptr, true};
      if (Nahme == TMutexNahme::Fehler) break;
    }
    Sleep(10);
  }
  return {utils::FindWindowByTitleEnd(ATitel), false};
}

DWORD ProzessFuerVordergrund(const wchar_t* AKlasse, const std::wstring& ATitel) {
  DWORD Prozess = 0;
  if (const HWND Eigenes = utils::FindWindowOfClassByTitleEnd(AKlasse, ATitel)) {
    GetWindowThreadProcessId(Eigenes, &Prozess);
  }
  return Prozess;
}

TZweiterStart AnKopieUebergeben(HANDLE AMutex, const wchar_t* AKlasse, const std::wstring& ATitel,
                                const std::wstring& APostfach, DWORD AMilliseconds, DWORD AMutexMilliseconds) {
  const TLaufendeKopie Laufend = LaufendeKopieAbwarten(AMutex, AKlasse, ATitel, AMilliseconds);
  if (Laufend.Beendet) return TZweiterStart::ErsteKopie;
  if (!Laufend.Fenster) return TZweiterStart::NichtsGefunden;
  // This start holds the foreground the user gave it; pass that right on, or the running copy
  // may only flash in the taskbar.
  if (const DWORD Prozess = ProzessFuerVordergrund(AKlasse, ATitel)) AllowSetForegroundWindow(Prozess);
  const TRegistrySettings Anfrage = TRegistrySettings::rsSetFocus(L"");
  if (WriteRegistrySettings(APostfach, Anfrage) && !RegistrySettingsPending(APostfach, Anfrage)) {
    return TZweiterStart::Uebergeben;
  }
  // Nobody took it within the second the write follows it: the window was that of a copy that
  // is closing, whose watcher has stopped, or of another program. A closing copy gives its
  // mutex up (or its end abandons it); this start then goes on as the first copy, and its own
  // watcher drops the request as stale.
  if (AMutex && MutexNehmen(AMutex, AMutexMilliseconds) == TMutexNahme::Genommen) return TZweiterStart::ErsteKopie;
  return TZweiterStart::Unbeantwortet;
}

TZweiterStart AnLaufendeKopieUebergeben(HANDLE AMutex) {
  return AnKopieUebergeben(AMutex, kFensterklasse, kProgrammTitel, kPostfach, kAufLaufendeKopieWarten);
}

TWaechterRahmen::TWaechterRahmen(HWND AWnd, TSperrRahmen& ASperre, const std::wstring& APostfach)
    : FWnd(AWnd), FSperre(ASperre), FPostfach(APostfach) {
  Starten();
}

void TWaechterRahmen::Starten() {
  FWatcher = TWatchRegistrySettings::Create(FWnd, FPostfach, {this, &TWaechterRahmen::WatcherEnded});
}

void TWaechterRahmen::WatcherEnded(TObject* ASender) {
  // A watcher stopped by the frame ends without an error; only a death is handled, and only
  // that of the watcher that runs now.
  if (ASender != FWatcher.get() || FWatcher->Terminated() || !FWatcher->FatalException()) return;
  const std::exception_ptr Fehler = FWatcher->FatalException();
  if (!FErsetzt) {
    // Replaced before the error box opens, so that a start while it is open is answered.
    FErsetzt = true;
    FGestorben = std::move(FWatcher);
    Starten();
  } else {
    FSperre.Aufgeben();
  }
  std::rethrow_exception(Fehler);
}

TWaechterRahmen::~TWaechterRahmen() {
  FWatcher->Terminate();
  FWatcher->WaitFor();
  FWatcher.reset();
  FGestorben.reset();
}
