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

void AnLaufendeKopieUebergeben() {
  const HWND Laufend = utils::FindWindowByTitleEnd(kProgrammTitel);
  if (!Laufend) return;
  // This start holds the foreground the user gave it; pass that right on, or the running copy
  // may only flash in the taskbar.
  DWORD Prozess = 0;
  GetWindowThreadProcessId(Laufend, &Prozess);
  if (Prozess) AllowSetForegroundWindow(Prozess);
  WriteRegistrySettings(kPostfach, TRegistrySettings::rsSetFocus(L""));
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
