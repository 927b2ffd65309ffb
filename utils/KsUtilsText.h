#pragma once
// The text rules behind the window functions of KsUtils: window-free, so they are tested on
// the host.
#include <string>

namespace utils {

// True when the first occurrence of AText in ATitle is the one that ends it. Exact,
// case-sensitive comparison of UTF-16 units; an empty AText never matches, and a title that
// holds AText twice (once inside, once at its end) does not match either.
bool TitleEndsWithFirstOccurrence(const std::wstring& ATitle, const std::wstring& AText);

// The caption without its accelerator marks: every "&" is dropped, "&&" included.
std::wstring RemoveAccelerators(const std::wstring& ACaption);

}  // namespace utils
