#pragma once
// The texts of error messages, window-free so the rules are tested on the host.
#include <string>
#include <string_view>

// What the error box says of an exception that carries no text of its own.
inline constexpr wchar_t kUnbekannterFehler[] = L"Unbekannter Fehler";

// The message gets a full stop unless its last character is already "." or anything with a
// lower code (such as a closing apostrophe or a blank); an empty message stays empty.
std::wstring ErrorBoxText(std::wstring_view AMessage);

// AText without the line breaks and blanks at its end, where the system's messages have them.
std::wstring_view WithoutLineEnd(std::wstring_view AText);
