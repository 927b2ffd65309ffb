#pragma once
// Who the program is: the names by which its windows, its copies and its mailbox find each
// other, written once. The component layer names no program: the program's entry hands it the
// window class (TApplication's constructor).
#include <string>

// The main window's caption and the application's title; what a second start looks for.
inline constexpr wchar_t kProgrammTitel[] = L"Dadomat V1.01";
// The instance guard's mutex is named as the title.
inline constexpr const wchar_t* kSperrName = kProgrammTitel;
// The mailbox: a key of that name directly under HKEY_CURRENT_USER.
inline constexpr wchar_t kPostfach[] = L"Dadomat";
// The window class of every form of the component layer, the main window included.
inline constexpr wchar_t kFensterklasse[] = L"DadomatFenster";

// The lock of mailbox APostfach: a named mutex "DadomatPostfach:" and the mailbox's name, with
// a backslash in it written as "/", since a backslash would name a namespace.
inline std::wstring PostfachSperrName(const std::wstring& APostfach) {
  std::wstring Name = L"DadomatPostfach:" + APostfach;
  for (wchar_t& C : Name)
    if (C == L'\\') C = L'/';
  return Name;
}
