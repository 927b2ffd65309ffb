#include "utils/KsUtils.h"

#include "utils/KsUtilsText.h"

#include "komponenten/Naht.h"

namespace utils {

namespace {

// The version the system really is: GetVersionExW reports whatever the manifest claims to
// support, so ask ntdll first.
OSVERSIONINFOW RealVersion() {
  OSVERSIONINFOW Info{};
  Info.dwOSVersionInfoSize = sizeof(Info);
  using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  if (const HMODULE Ntdll = GetModuleHandleW(L"ntdll.dll")) {
    const auto RtlGetVersion =
        reinterpret_cast<TRtlGetVersion>(reinterpret_cast<void*>(GetProcAddress(Ntdll, "RtlGetVersion")));
    if (RtlGetVersion && RtlGetVersion(&Info) == 0) return Info;
  }
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
  GetVersionExW(&Info);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return Info;
}

bool SystemHasForegroundLock() {
  const OSVERSIONINFOW V = RealVersion();
  if (V.dwPlatformId == VER_PLATFORM_WIN32_NT) return V.dwMajorVersion > 4;
  if (V.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    return V.dwMajorVersion > 4 || (V.dwMajorVersion == 4 && V.dwMinorVersion > 0);
  }
  return false;
}

}  // namespace

TForegroundOps RealForegroundOps() {
  TForegroundOps Ops{};
  Ops.IsIconic = [](HWND W) { return ::IsIconic(W) != FALSE; };
  Ops.Restore = [](HWND W) { ::ShowWindow(W, SW_RESTORE); };
  Ops.GetForegroundWindow = [] { return ::GetForegroundWindow(); };
  Ops.ThreadOfWindow = [](HWND W) { return ::GetWindowThreadProcessId(W, nullptr); };
  Ops.AttachThreadInput = [](DWORD From, DWORD To, bool Attach) {
    return ::AttachThreadInput(From, To, Attach ? TRUE : FALSE) != FALSE;
  };
  Ops.BringWindowToTop = [](HWND W) { ::BringWindowToTop(W); };
  Ops.SetForegroundWindow = [](HWND W) { ::SetForegroundWindow(W); };
  Ops.GetForegroundLockTimeout = [] {
    DWORD Timeout = 0;
    ::SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &Timeout, 0);
    return Timeout;
  };
  // This setting takes its new value in the pointer argument itself.
  Ops.SetForegroundLockTimeout = [](DWORD Timeout) {
    ::SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                            reinterpret_cast<void*>(static_cast<UINT_PTR>(Timeout)),
                            SPIF_SENDCHANGE);
  };
  Ops.ForegroundLocked = SystemHasForegroundLock();
  return Ops;
}

bool BringWindowToForeground(HWND AWnd, const TForegroundOps& AOps) {
  if (AOps.IsIconic(AWnd)) AOps.Restore(AWnd);
  if (AOps.GetForegroundWindow() == AWnd) return true;

  if (AOps.ForegroundLocked) {
    const DWORD ForegroundThread = AOps.ThreadOfWindow(AOps.GetForegroundWindow());
    const DWORD WindowThread = AOps.ThreadOfWindow(AWnd);
    bool InFront = false;
    // With the two input queues joined, the system treats our call as coming from the
    // thread that is in front; the join must not outlive the two calls.
    if (AOps.AttachThreadInput(WindowThread, ForegroundThread, true)) {
      AOps.BringWindowToTop(AWnd);
      AOps.SetForegroundWindow(AWnd);
      AOps.AttachThreadInput(WindowThread, ForegroundThread, false);
      InFront = AOps.GetForegroundWindow() == AWnd;
    }
    if (!InFront) {
      const DWORD OldTimeout = AOps.GetForegroundLockTimeout();
      AOps.SetForegroundLockTimeout(0);
      AOps.BringWindowToTop(AWnd);
      AOps.SetForegroundWindow(AWnd);
      AOps.SetForegroundLockTimeout(OldTimeout);
    }
  } else {
    AOps.BringWindowToTop(AWnd);
    AOps.SetForegroundWindow(AWnd);
  }
  return AOps.GetForegroundWindow() == AWnd;
}

bool BringWindowToForeground(HWND AWnd) { return BringWindowToForeground(AWnd, RealForegroundOps()); }

namespace {

struct TTitelSuche {
  const wchar_t* Klasse;
  const std::wstring* Text;
  HWND Gefunden;
};

BOOL CALLBACK TitelPruefen(HWND AWnd, LPARAM AData) noexcept {
  auto* Suche = reinterpret_cast<TTitelSuche*>(AData);
  DADOMAT_NAHT("Fensterliste.Fenster", AWnd);
  wchar_t Text[261];
  if (Suche->Klasse && (GetClassNameW(AWnd, Text, 261) <= 0 ||
                        CompareStringOrdinal(Text, -1, Suche->Klasse, -1, TRUE) != CSTR_EQUAL)) {
    return TRUE;
  }
  if (GetWindowTextW(AWnd, Text, 261) <= 0) return TRUE;
  try {
    if (!TitleEndsWithFirstOccurrence(Text, *Suche->Text)) return TRUE;
  } catch (...) {
    return TRUE;
  }
  Suche->Gefunden = AWnd;
  return FALSE;
}

}  // namespace

HWND FindWindowOfClassByTitleEnd(const wchar_t* AClass, const std::wstring& AText) {
  if (AText.empty()) return nullptr;
  // EnumWindows takes the list of top-level windows, in Z order, before it calls back: a window
  // destroyed meanwhile does not end the walk, as it would end one that goes from window to
  // window with FindWindowExW, where the running copy's window below it would be missed.
  TTitelSuche Suche{AClass, &AText, nullptr};
  EnumWindows(TitelPruefen, reinterpret_cast<LPARAM>(&Suche));
  return Suche.Gefunden;
}

HWND FindWindowByTitleEnd(const std::wstring& AText) { return FindWindowOfClassByTitleEnd(nullptr, AText); }

}  // namespace utils
