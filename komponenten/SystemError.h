#pragma once
// The system's text for an error code, for the messages the user sees.
#include <windows.h>

#include <string>

// FormatMessageW's text for AError without the line break at its end; "Fehler N" when the
// system has none.
std::wstring SystemErrorText(DWORD AError);
