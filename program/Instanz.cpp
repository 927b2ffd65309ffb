#include "program/Instanz.h"

#include "registry/KsRegistry.h"
#include "registry/KsRegistryWatcher.h"
#include "utils/Identitaet.h"
#include "utils/KsUtils.h"

TInstanzSperre InstanzSperreAnlegen() {
  TInstanzSperre Sperre;
  Sperre.Mutex = CreateMutexW(nullptr, TRUE, kSperrName);
  // Read at once: the next call may overwrite the last error.
  Sperre.ZweiteKopie = GetLastError() == ERROR_ALREADY_EXISTS;
  return Sperre;
}

namespace {

// The first copy holds the guard's mutex until it gives it up at the end of its block, or its
// main thread ends. A wait that gets it then, released or abandoned, makes this thread its owner.
enum class TMutexStand { Gehalten, Frei, Fehler };
TMutexStand MutexStand(HANDLE AMutex, DWORD AMilliseconds = 0) {
  switch (WaitForSingleObject(AMutex, AMilliseconds)) {
    case WAIT_TIMEOUT:
      return TMutexStand::Gehalten;
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
      return TMutexStand::Frei;
    default:
      return TMutexStand::Fehler;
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
      const TMutexStand Stand = MutexStand(AMutex);
      if (Stand == TMutexStand::Frei) return {nullptr, true};
      if (Stand == TMutexStand::Fehler) break;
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
  if (AMutex && MutexStand(AMutex, AMutexMilliseconds) == TMutexStand::Frei) return TZweiterStart::ErsteKopie;
  return TZweiterStart::Unbeantwortet;
}

TZweiterStart AnLaufendeKopieUebergeben(HANDLE AMutex) {
  return AnKopieUebergeben(AMutex, kFensterklasse, kProgrammTitel, kPostfach, kAufLaufendeKopieWarten);
}

TWaechterRahmen::TWaechterRahmen(HWND AWnd)
    : FWatcher(TWatchRegistrySettings::Create(AWnd, kPostfach)) {}

TWaechterRahmen::~TWaechterRahmen() {
  FWatcher->Terminate();
  FWatcher->WaitFor();
  FWatcher.reset();
}
