#pragma once
// Functions of system DLLs that only a later command needs: the font and save dialogs' (comdlg32), the
// shell's for the Help menu and the viewer (shell32), and the sound system's (winmm). The
// program does not import them, so a start neither loads nor initialises those DLLs and the
// ones they pull in; each is loaded at the first call of one of its functions. Same arguments
// and results as the platform's; a DLL or function that cannot be loaded answers as a failure
// of that function does.
#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>

namespace nachgeladen {

BOOL ChooseFontW(LPCHOOSEFONTW AParams);
BOOL GetSaveFileNameW(LPOPENFILENAMEW AParams);
// CDERR_INITIALIZATION when comdlg32 cannot be loaded.
DWORD CommDlgExtendedError();

// SE_ERR_DLLNOTFOUND when shell32 cannot be loaded.
HINSTANCE ShellExecuteW(HWND AWnd, LPCWSTR AVerb, LPCWSTR AFile, LPCWSTR AParameters,
                        LPCWSTR ADirectory, INT AShowCmd);
// SE_ERR_FNF when shell32 cannot be loaded.
HINSTANCE FindExecutableW(LPCWSTR AFile, LPCWSTR ADirectory, LPWSTR AResult);
LPWSTR* CommandLineToArgvW(LPCWSTR ACommandLine, int* ACount);
// E_FAIL when shell32 cannot be loaded.
HRESULT SHGetFolderPathW(HWND AWnd, int AFolder, HANDLE AToken, DWORD AFlags, LPWSTR APath);

// MCIERR_CANNOT_LOAD_DRIVER when winmm cannot be loaded.
MCIERROR mciSendCommandW(MCIDEVICEID ADevice, UINT AMessage, DWORD_PTR AFlags, DWORD_PTR AParams);
BOOL mciGetErrorStringW(MCIERROR AError, LPWSTR AText, UINT ALength);

}  // namespace nachgeladen
