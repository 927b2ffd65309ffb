#pragma once
// What a screen reader should hear for a result line of the log, worked out from the line
// itself ("12.: 6 1 3 3 5" gives "Wurf 12: 6, 1, 3, 3, 5; Summe 18"), independently of the
// program's own wording code.
#include <string>

namespace testhilfen {

inline std::wstring AnsageFuerZeile(const std::wstring& AZeile) {
  const auto Marke = AZeile.find(L".:");
  if (Marke == std::wstring::npos) return L"(keine Ergebniszeile: " + AZeile + L")";
  std::wstring Augen;
  int Summe = 0, Anzahl = 0;
  for (wchar_t Zeichen : AZeile.substr(Marke + 2)) {
    if (Zeichen < L'1' || Zeichen > L'6') continue;
    Augen += (Anzahl++ == 0 ? L" " : L", ") + std::wstring(1, Zeichen);
    Summe += Zeichen - L'0';
  }
  std::wstring Text = L"Wurf " + AZeile.substr(0, Marke) + L":" + Augen;
  if (Anzahl > 1) Text += L"; Summe " + std::to_wstring(Summe);
  return Text;
}

}  // namespace testhilfen
