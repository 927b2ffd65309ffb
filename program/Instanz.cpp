#include "program/Instanz.h"

#include "registry/KsRegistry.h"
#include "utils/KsUtils.h"

TWatchRegistrySettings* WatchRegistrySettings = nullptr;

TInstanzSperre InstanzSperreAnlegen() {
  TInstanzSperre Sperre;
  Sperre.Mutex = CreateMutexW(nullptr, TRUE, kProgrammTitel);
  // Read at once: the next call may overwrite the last error.
  Sperre.ZweiteKopie = GetLastError() == ERROR_ALREADY_EXISTS;
  return Sperre;
}

HWND LaufendeKopieAbwarten(HANDLE AMutex, const std::wstring& ATitel, DWORD AMilliseconds) {
  const ULONGLONG Ende = GetTickCount64() + AMilliseconds;
  for (;;) {
    const HWND Fenster = utils::FindWindowByTitleEnd(ATitel);
    // Visible means past the running copy's CreateForm and the first take of its watcher.
    if (Fenster && IsWindowVisible(Fenster)) return Fenster;
    // The first copy holds the mutex until its main thread ends: then nobody will answer.
    if (AMutex && WaitForSingleObject(AMutex, 0) != WAIT_TIMEOUT) return nullptr;
    if (GetTickCount64() >= Ende) return Fenster;
    Sleep(10);
  }
}

bool AnKopieUebergeben(HANDLE AMutex, const std::wstring& ATitel, const std::wstring& APostfach,
                       DWORD AMilliseconds) {
  const HWND Laufend = LaufendeKopieAbwarten(AMutex, ATitel, AMilliseconds);
  if (!Laufend) return false;
  // This start holds the foreground the user gave it; pass that right on, or the running copy
  // may only flash in the taskbar.
  DWORD Prozess = 0;
  GetWindowThreadProcessId(Laufend, &Prozess);
  if (Prozess) AllowSetForegroundWindow(Prozess);
  return WriteRegistrySettings(APostfach, TRegistrySettings::rsSetFocus(L""));
}

void AnLaufendeKopieUebergeben(HANDLE AMutex) {
  AnKopieUebergeben(AMutex, kProgrammTitel, kPostfach, kAufLaufendeKopieWarten);
}

TWaechterRahmen::TWaechterRahmen(HWND AWnd)
    : FWatcher(TWatchRegistrySettings::Create(AWnd, kPostfach)) {
  WatchRegistrySettings = FWatcher.get();
}

TWaechterRahmen::~TWaechterRahmen() {
  FWatcher->Terminate();
  FWatcher->WaitFor();
  WatchRegistrySettings = nullptr;
  FWatcher.reset();
}
