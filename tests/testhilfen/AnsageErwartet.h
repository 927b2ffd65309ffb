#pragma once
// What a screen reader should hear for a result line of the log: the line as the test reads it
// ("12.: 6 1 3 3 5") taken apart into its number and dice, worded by the program's own function,
// whose texts the native table holds. So the literal wording is written down once.
#include "haupt/Ansage.h"

#include <string>
#include <vector>

namespace testhilfen {

inline std::wstring AnsageFuerZeile(const std::wstring& AZeile) {
  const auto Marke = AZeile.find(L".:");
  if (Marke == std::wstring::npos || Marke == 0) return L"(keine Ergebniszeile: " + AZeile + L")";
  std::vector<int> Augen;
  for (wchar_t Zeichen : AZeile.substr(Marke + 2)) {
    if (Zeichen >= L'1' && Zeichen <= L'6') Augen.push_back(Zeichen - L'0');
  }
  return haupt::WurfAnsage(static_cast<std::uint32_t>(std::stoul(AZeile.substr(0, Marke))), Augen.data(),
                           static_cast<int>(Augen.size()));
}

}  // namespace testhilfen
