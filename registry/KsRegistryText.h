#pragma once
// Text rules of the request mailbox: window-free, so they are tested on the host.
#include <string>
#include <vector>

namespace registry {

// Removes leading and trailing characters up to U+0020 (blanks and control characters).
std::wstring Trim(const std::wstring& AText);

// AText when it is not empty; otherwise the non-blank parameters of AParams (the command line
// without the program name), trimmed, each but the last on the command line followed by "|".
std::wstring JoinParameterList(const std::wstring& AText, const std::vector<std::wstring>& AParams);

}  // namespace registry
