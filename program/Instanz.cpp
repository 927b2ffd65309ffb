#include "program/Instanz.h"

#include "komponenten/Application.h"
#include "komponenten/Component.h"
#include "komponenten/Naht.h"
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
  Sperre.Name = AName;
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

// One try to make the guard anew, for a start without a mutex to wait on (this user may not open
// the guard). True when the start now has a mutex: one it made and owns, since the copy that made
// the guard has ended and the guard is gone (ZweiteKopie false), or the guard of a copy that started
// meanwhile and that this user may open, still to be waited on as any other. A guard still closed
// to this user, or a creation that fails otherwise, leaves ASperre as it was: after a request was
// written, or while a copy's window was looked for, a failure is no proof that nobody watches the
// mailbox, so it makes no first copy.
bool SperreNeuAnlegen(TInstanzSperre& ASperre) {
  TInstanzSperre Neu = InstanzSperreAnlegen(ASperre.Name.c_str());
  if (!Neu.Mutex) return false;
  ASperre = std::move(Neu);
  return true;
}

// Takes the guard for this start if it comes free within AMilliseconds, kEinVersuch for a single
// look; a start without a mutex to wait on tries to make it anew meanwhile. True when this thread
// owns the guard's mutex; ASperre then counts this start as the first copy.
constexpr DWORD kEinVersuch = 0;
bool SperreHolen(TInstanzSperre& ASperre, DWORD AMilliseconds) {
  const ULONGLONG Ende = GetTickCount64() + AMilliseconds;
  while (!ASperre.Mutex && !SperreNeuAnlegen(ASperre)) {
    if (GetTickCount64() >= Ende) return false;
    Sleep(10);
  }
  if (ASperre.ZweiteKopie) {
    const ULONGLONG Jetzt = GetTickCount64();
    if (MutexNehmen(ASperre.Mutex.get(), Jetzt < Ende ? static_cast<DWORD>(Ende - Jetzt) : 0) !=
        TMutexNahme::Genommen) {
      return false;
    }
  }
  ASperre.ZweiteKopie = false;
  return true;
}

}  // namespace

TLaufendeKopie LaufendeKopieAbwarten(HANDLE AMutex, const wchar_t* AKlasse, const std::wstring& ATitel,
                                     DWORD AMilliseconds) {
  const ULONGLONG Ende = GetTickCount64() + AMilliseconds;
  while (GetTickCount64() < Ende) {
    DADOMAT_NAHT("Zweitstart.Warten");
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

DWORD ProzessFuerVordergrund(HWND AFenster, const wchar_t* AKlasse) {
  wchar_t Klasse[257]{};
  DWORD Prozess = 0;
  if (AFenster && GetClassNameW(AFenster, Klasse, 257) > 0 &&
      CompareStringOrdinal(Klasse, -1, AKlasse, -1, TRUE) == CSTR_EQUAL) {
    GetWindowThreadProcessId(AFenster, &Prozess);
  }
  return Prozess;
}

TZweiterStart AnKopieUebergeben(TInstanzSperre& ASperre, const wchar_t* AKlasse, const std::wstring& ATitel,
                                const std::wstring& APostfach, DWORD AMilliseconds, DWORD AMutexMilliseconds) {
  const TLaufendeKopie Laufend = LaufendeKopieAbwarten(ASperre.Mutex.get(), AKlasse, ATitel, AMilliseconds);
  if (Laufend.SperreUebernommen) {
    ASperre.ZweiteKopie = false;
    return TZweiterStart::ErsteKopie;
  }
  // A start that may not open the guard cannot see it go while it waits for the window: the
  // copy that held it may have ended meanwhile, and then the guard is this start's to make.
  if (!Laufend.Fenster) {
    return !ASperre.Mutex && SperreHolen(ASperre, kEinVersuch) ? TZweiterStart::ErsteKopie
                                                                 : TZweiterStart::NichtsGefunden;
  }
  // This start holds the foreground the user gave it; pass that right on, or the running copy
  // may only flash in the taskbar. A wait that ended at its bound names the first window with the
  // title, maybe another program's, while the copy's own, still hidden, lies further down the list.
  HWND Empfaenger = Laufend.Fenster;
  if (!ProzessFuerVordergrund(Empfaenger, AKlasse)) Empfaenger = utils::FindWindowOfClassByTitleEnd(AKlasse, ATitel);
  if (DWORD Prozess = ProzessFuerVordergrund(Empfaenger, AKlasse)) {
    DADOMAT_NAHT("Zweitstart.Vordergrund", &Prozess);
    AllowSetForegroundWindow(Prozess);
  }
  const TRegistrySettings Anfrage = TRegistrySettings::rsSetFocus(L"");
  if (WriteRegistrySettings(APostfach, Anfrage) && !RegistrySettingsPending(APostfach, Anfrage)) {
    return TZweiterStart::Uebergeben;
  }
  // Nobody took it within the second the write follows it: the window was that of a copy that
  // is closing, whose watcher has stopped, or of another program. A closing copy gives its
  // guard up (or its end abandons it); this start then goes on as the first copy, and its own
  // watcher drops the request as stale.
  DADOMAT_NAHT("Zweitstart.Unbeantwortet");
  if (SperreHolen(ASperre, AMutexMilliseconds)) return TZweiterStart::ErsteKopie;
  return TZweiterStart::Unbeantwortet;
}

TZweiterStart AnLaufendeKopieUebergeben(TInstanzSperre& ASperre) {
  return AnKopieUebergeben(ASperre, kFensterklasse, kProgrammTitel, kPostfach, kAufLaufendeKopieWarten);
}

TWaechterRahmen::TWaechterRahmen(HWND AWnd, TSperrRahmen& ASperre, const std::wstring& APostfach)
    : FWnd(AWnd), FSperre(ASperre), FPostfach(APostfach) {
  Starten(TAlteAnfragen::Verwerfen);
  if (Application) Application->OnTerminate = {this, &TWaechterRahmen::AnwendungEndet};
}

void TWaechterRahmen::Starten(TAlteAnfragen AAlte) {
  FWatcher = TWatchRegistrySettings::Create(FWnd, FPostfach, {this, &TWaechterRahmen::WatcherEnded}, AAlte);
}

void TWaechterRahmen::AnwendungEndet(TObject*) {
  if (FWatcher) FWatcher->Terminate();
}

void TWaechterRahmen::WatcherEnded(TObject* ASender) {
  // A watcher stopped by the frame ends without an error; only a death is handled, and only
  // that of the watcher that runs now. A death around the accepted close (or one whose notice
  // comes only while the close waits for the watcher) is still reported and its request still
  // answered; a closing copy makes no replacement.
  if (!FWatcher || ASender != FWatcher.get() || !FWatcher->FatalException()) return;
  const bool Schliesst = FWatcher->Terminated();
  const std::exception_ptr Tod = FWatcher->FatalException();
  const TRegistrySettings Genommen = FWatcher->Taken();
  std::exception_ptr ErsatzFehler;
  bool Ersetzt = false;
  if (!FErsetzt && !Schliesst) {
    // Replaced before the error box opens, so that a start while it is open is answered. What
    // was written since the death is no stale request: the replacement takes it.
    FErsetzt = true;
    FGestorben = std::move(FWatcher);
    try {
      Starten(TAlteAnfragen::Beantworten);
      Ersetzt = true;
    } catch (...) {
      ErsatzFehler = std::current_exception();
    }
  }
  // With no watcher left, closing or not, this copy takes no request any more: the guard goes
  // before the error box, which waits for the user, so that a start meanwhile is the first copy
  // instead of waiting in vain for an answer or for the guard.
  if (!Ersetzt) FSperre.Aufgeben();
  // Its writer counts it handed over.
  AnswerRequest(FWnd, Genommen);
  if (ErsatzFehler) {
    // Both go to the error box: the death, then why no watcher took its place.
    try {
      std::rethrow_exception(Tod);
    } catch (...) {
      ReportCurrentException();
    }
    std::rethrow_exception(ErsatzFehler);
  }
  std::rethrow_exception(Tod);
}

TWaechterRahmen::~TWaechterRahmen() {
  if (Application) Application->OnTerminate = {};
  if (FWatcher) {
    FWatcher->Terminate();
    FWatcher->WaitFor();
    FWatcher.reset();
  }
  FGestorben.reset();
}
