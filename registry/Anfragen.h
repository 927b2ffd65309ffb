#pragma once
// The mailbox's two messages to the main window (WM_USER + 100 and WM_USER + 200): the watcher
// sends one for each request it takes, so they belong to the mailbox's protocol beside its
// value names.
constexpr unsigned WM_PROGRAMCLOSE = 0x0400 + 100;
constexpr unsigned WM_PROGRAMSETFOCUS = 0x0400 + 200;
