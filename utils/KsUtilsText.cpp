/*
 * Tests how a title ends and strips ampersands from captions, on plain strings.
 */
#include "utils/KsUtilsText.h"

#include <algorithm>

namespace utils {

bool TitleEndsWithFirstOccurrence(const std::wstring& ATitle, const std::wstring& AText) {
  // Without the length check, a 3-unit title and a 4-unit text would give 3 - 4 = npos below,
  // equal to a failed find.
  if (AText.empty() || AText.size() > ATitle.size()) return false;
  return ATitle.find(AText) == ATitle.size() - AText.size();
}

std::wstring RemoveAccelerators(const std::wstring& ACaption) {
  std::wstring Result = ACaption;
  Result.erase(std::remove(Result.begin(), Result.end(), L'&'), Result.end());
  return Result;
}

}  // namespace utils
