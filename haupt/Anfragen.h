#pragma once
// The two requests another copy of the program sends to the main window (WM_USER + 100 and
// WM_USER + 200). Window-free, so the mailbox code can name them without windows.h.
constexpr unsigned WM_PROGRAMCLOSE = 0x0400 + 100;
constexpr unsigned WM_PROGRAMSETFOCUS = 0x0400 + 200;
