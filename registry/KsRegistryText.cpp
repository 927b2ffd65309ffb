#include "registry/KsRegistryText.h"

namespace registry {

std::wstring Trim(const std::wstring& AText) {
  size_t First = 0;
  size_t Last = AText.size();
  while (First < Last && AText[First] <= L' ') ++First;
  while (Last > First && AText[Last - 1] <= L' ') --Last;
  return AText.substr(First, Last - First);
}

std::wstring JoinParameterList(const std::wstring& AText, const std::vector<std::wstring>& AParams) {
  if (!AText.empty()) return AText;
  std::wstring Result;
  for (size_t i = 0; i < AParams.size(); ++i) {
    const std::wstring Param = Trim(AParams[i]);
    if (Param.empty()) continue;
    Result += Param;
    // The separator depends on the position on the command line, not on what follows, so a
    // blank last parameter leaves a trailing "|".
    if (i + 1 < AParams.size()) Result += L'|';
  }
  return Result;
}

}  // namespace registry
