#pragma once
// The text of the application's error box, window-free so the rule is tested on the host.
#include <string>
#include <string_view>

// The message gets a full stop unless its last character is already "." or anything with a
// lower code (such as a closing apostrophe or a blank); an empty message stays empty.
std::wstring ErrorBoxText(std::wstring_view AMessage);
