#pragma once
// Files and outside programs: the temporary directory, the shell, starting a program and
// waiting for it, and showing a text file in WordPad or Notepad.
//
// Expected platform failures come back as false or empty text (GetLastError still holds the
// cause where a function says so). Only IsWindows64 raises, for a failure that cannot happen
// to a sound process; the calling command's error box then shows it.
#include <windows.h>

#include <string>

#include "utils/KsDateienText.h"

namespace utils {

// The path names an existing file, not a directory; a link counts by its target.
bool ExistsAsFile(const std::wstring& Path);

// The full path of the running program's file.
std::wstring ProgramFileName();

// The value of an environment variable, empty when it is not set.
std::wstring EnvironmentValue(const wchar_t* Name);

// The native program-files directory from the registry, with a trailing "\", or empty.
std::wstring GetProgramFilesDir();

// The temporary-files directory as the platform reports it (with its trailing "\"), or empty
// when the platform cannot say.
std::wstring GetTempDir();

// Hands FileName to the shell. Note the order: Verb comes fifth here but second to the shell.
void ShellOpen(HWND Handle, const std::wstring& FileName, const std::wstring& Parameters,
               const std::wstring& Directory, const std::wstring& Verb, int ShowCmd);

// Is this a 32-bit process on 64-bit Windows? Raises "IsWindows64: bad process handle".
bool IsWindows64();

// Starts Program (or the program associated with FileName when Program is empty) with
// FileName and Parameters and waits at most TimeOut ms (0xFFFFFFFF: no limit) for its end.
// True only when it ended with exit code 0. ExitCode then holds the exit code, or the cause
// of a failure: FindExecutableW's value below 32, or CreateProcessW's GetLastError.
// The started program is never ended here.
bool RunAndWait(const std::wstring& FileName, DWORD& ExitCode, const std::wstring& Program,
                const std::wstring& Parameters, const std::wstring& Directory, bool Hide,
                DWORD TimeOut);

// True once Process has ended; false when TimeOut ms passed first or its state cannot be read.
bool WaitForProcess(HANDLE Process, DWORD TimeOut);

// Shows a text file in WordPad, else Notepad, else whatever the shell opens it with. An open
// viewer window of a file with that name is brought to the front instead of a second viewer.
// False when FileName is no file. Wait blocks until the viewer (or its window) is gone.
bool ShowTextFile(const std::wstring& FileName, bool Wait);

// The viewers ShowTextFile would choose, read from this process's environment and registry.
ViewerPaths FindInstalledViewers();

// ShowTextFile after the viewers are known: window search, then WordPad, Notepad, shell.
bool ShowTextFileWith(const std::wstring& FileName, bool Wait, const ViewerPaths& Viewers);

bool ActivateWindowByTitle(const std::wstring& Title, bool Wait);
bool OpenInEditor(const std::wstring& Editor, const std::wstring& FileName, bool Wait);
bool OpenInShell(const std::wstring& FileName, bool Wait);

// Text in the system's ANSI code page, unrepresentable characters replaced by their best fit
// or the code page's default character.
std::string ToAnsi(const std::wstring& Text);
bool AnsiCodePageIsUtf8();

// Writes Bytes as the whole new content of Path, replacing a read-only, hidden or system
// leftover. False when the file cannot be created or written.
bool ReplaceFileBytes(const std::wstring& Path, const std::string& Bytes);

}  // namespace utils
