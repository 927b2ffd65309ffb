#include "program/Instanz.h"

#include "komponenten/Control.h"
#include "registry/KsRegistry.h"
#include "utils/KsUtils.h"

TInstanzSperre InstanzSperreAnlegen() {
  TInstanzSperre Sperre;
  Sperre.Mutex = CreateMutexW(nullptr, TRUE, kProgrammTitel);
  // Read at once: the next call may overwrite the last error.
  Sperre.ZweiteKopie = GetLastError() == ERROR_ALREADY_EXISTS;
  return Sperre;
}

namespace {

// The first copy holds the guard's mutex until its main thread ends. A wait that gets it then,
// released or abandoned, makes this thread its owner.
enum class TMutexStand { Gehalten, Frei, Fehler };
TMutexStand MutexStand(HANDLE AMutex) {
  switch (WaitForSingleObject(AMutex, 0)) {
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
  for (;;) {
    const HWND Fenster = utils::FindWindowByTitleEnd(ATitel, AKlasse);
    // Visible means past the running copy's CreateForm and the first take of its watcher.
    if (Fenster && IsWindowVisible(Fenster)) return {Fenster, false};
    if (AMutex) {
      const TMutexStand Stand = MutexStand(AMutex);
      if (Stand == TMutexStand::Frei) return {nullptr, true};
      if (Stand == TMutexStand::Fehler) return {};
    }
    if (GetTickCount64() >= Ende) return {Fenster, false};
    Sleep(10);
  }
}

TZweiterStart AnKopieUebergeben(HANDLE AMutex, const wchar_t* AKlasse, const std::wstring& ATitel,
                                const std::wstring& APostfach, DWORD AMilliseconds) {
  const TLaufendeKopie Laufend = LaufendeKopieAbwarten(AMutex, AKlasse, ATitel, AMilliseconds);
  if (Laufend.Beendet) return TZweiterStart::ErsteKopie;
  if (!Laufend.Fenster) return TZweiterStart::NichtsGefunden;
  // This start holds the foreground the user gave it; pass that right on, or the running copy
  // may only flash in the taskbar.
  DWORD Prozess = 0;
  GetWindowThreadProcessId(Laufend.Fenster, &Prozess);
  if (Prozess) AllowSetForegroundWindow(Prozess);
  WriteRegistrySettings(APostfach, TRegistrySettings::rsSetFocus(L""));
  // The window may have been that of a copy that was closing: its watcher had stopped, so
  // nobody takes the request, which the write follows for about a second. A copy that has ended
  // by then leaves its mutex to this start, which goes on as the first copy; its own watcher
  // drops the request as stale.
  if (AMutex && MutexStand(AMutex) == TMutexStand::Frei) return TZweiterStart::ErsteKopie;
  return TZweiterStart::Uebergeben;
}

TZweiterStart AnLaufendeKopieUebergeben(HANDLE AMutex) {
  return AnKopieUebergeben(AMutex, kLayerWindowClass, kProgrammTitel, kPostfach, kAufLaufendeKopieWarten);
}

TWaechterRahmen::TWaechterRahmen(HWND AWnd)
    : FWatcher(TWatchRegistrySettings::Create(AWnd, kPostfach)) {}

TWaechterRahmen::~TWaechterRahmen() {
  FWatcher->Terminate();
  FWatcher->WaitFor();
  FWatcher.reset();
}
