/*
 * Forwards calls to functions of comdlg32, shell32 and winmm that are looked up at run time. Each
 * wrapper keeps the pointer from Laden in a static local, so the lookup runs once, at the first
 * call, and a failed one is remembered rather than tried again. With a pointer the arguments go
 * straight through; without one the wrapper returns a failure value in the platform function's own
 * terms.
 */
#include "komponenten/Nachgeladen.h"

#include <cderr.h>
#include <shellapi.h>
#include <shlobj.h>

namespace {

// The function AName of ADll, loaded on first use; null when either is missing. The DLL stays
// loaded for the rest of the process, as an imported one would.
template <class F>
F* Laden(const wchar_t* ADll, const char* AName) noexcept {
  // For a DLL already in the process this only raises its reference count, so several wrappers can
  // name the same one.
  HMODULE Modul = LoadLibraryW(ADll);
  if (!Modul) return nullptr;
  // Through void(*)(), the one function type every other converts to without a warning.
  return reinterpret_cast<F*>(reinterpret_cast<void (*)()>(GetProcAddress(Modul, AName)));
}

}  // namespace

namespace nachgeladen {

BOOL ChooseFontW(LPCHOOSEFONTW AParams) {
  // The :: picks the platform's declaration, not this wrapper, and decltype only takes its type,
  // so no import arises.
  static auto* const Funktion = Laden<decltype(::ChooseFontW)>(L"comdlg32.dll", "ChooseFontW");
  return Funktion ? Funktion(AParams) : FALSE;
}

BOOL GetSaveFileNameW(LPOPENFILENAMEW AParams) {
  static auto* const Funktion = Laden<decltype(::GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
  return Funktion ? Funktion(AParams) : FALSE;
}

DWORD CommDlgExtendedError() {
  static auto* const Funktion =
      Laden<decltype(::CommDlgExtendedError)>(L"comdlg32.dll", "CommDlgExtendedError");
  // Not 0, which after a dialog's FALSE would mean that the user cancelled.
  return Funktion ? Funktion() : static_cast<DWORD>(CDERR_INITIALIZATION);
}

HRESULT SHGetFolderPathW(HWND AWnd, int AFolder, HANDLE AToken, DWORD AFlags, LPWSTR APath) {
  static auto* const Funktion = Laden<decltype(::SHGetFolderPathW)>(L"shell32.dll", "SHGetFolderPathW");
  return Funktion ? Funktion(AWnd, AFolder, AToken, AFlags, APath) : E_FAIL;
}

HINSTANCE ShellExecuteW(HWND AWnd, LPCWSTR AVerb, LPCWSTR AFile, LPCWSTR AParameters,
                        LPCWSTR ADirectory, INT AShowCmd) {
  static auto* const Funktion = Laden<decltype(::ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
  // ShellExecuteW reports errors as handle values of 32 or less, hence the cast of a small number
  // to a handle.
  if (!Funktion) return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_DLLNOTFOUND));
  return Funktion(AWnd, AVerb, AFile, AParameters, ADirectory, AShowCmd);
}

HINSTANCE FindExecutableW(LPCWSTR AFile, LPCWSTR ADirectory, LPWSTR AResult) {
  static auto* const Funktion = Laden<decltype(::FindExecutableW)>(L"shell32.dll", "FindExecutableW");
  if (!Funktion) return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_FNF));
  return Funktion(AFile, ADirectory, AResult);
}

LPWSTR* CommandLineToArgvW(LPCWSTR ACommandLine, int* ACount) {
  static auto* const Funktion =
      Laden<decltype(::CommandLineToArgvW)>(L"shell32.dll", "CommandLineToArgvW");
  return Funktion ? Funktion(ACommandLine, ACount) : nullptr;
}

MCIERROR mciSendCommandW(MCIDEVICEID ADevice, UINT AMessage, DWORD_PTR AFlags, DWORD_PTR AParams) {
  static auto* const Funktion = Laden<decltype(::mciSendCommandW)>(L"winmm.dll", "mciSendCommandW");
  return Funktion ? Funktion(ADevice, AMessage, AFlags, AParams) : MCIERR_CANNOT_LOAD_DRIVER;
}

BOOL mciGetErrorStringW(MCIERROR AError, LPWSTR AText, UINT ALength) {
  static auto* const Funktion =
      Laden<decltype(::mciGetErrorStringW)>(L"winmm.dll", "mciGetErrorStringW");
  // FALSE makes MciErrorText use its own text, so Open still raises a readable error when winmm is
  // missing.
  return Funktion ? Funktion(AError, AText, ALength) : FALSE;
}

}  // namespace nachgeladen
