/*
 * Builds the sentences for a roll and a save as plain strings; the longer save sentence extends
 * the shorter one, so both name the file alike.
 */
#include "haupt/Ansage.h"

#include "haupt/Speichern.h"

namespace haupt {

std::wstring WurfAnsage(std::uint32_t ANummer, const int* AWuerfel, int AAnzahl) {
  std::wstring Text = L"Wurf " + std::to_wstring(ANummer) + L":";
  int Summe = 0;
  for (int i = 0; i < AAnzahl; ++i) {
    // The first number follows the colon, later ones a comma: 6 and 1 in roll 12 give "Wurf 12: 6,
    // 1; Summe 7".
    Text += i == 0 ? L" " : L", ";
    Text += std::to_wstring(AWuerfel[i]);
    Summe += AWuerfel[i];
  }
  if (AAnzahl > 1) Text += L"; Summe " + std::to_wstring(Summe);
  return Text;
}

std::wstring GespeichertAnsage(std::wstring_view APfad) { return L"Gespeichert: " + OhneOrdner(APfad); }

std::wstring GespeichertAnsage(std::wstring_view APfad, std::wstring_view AUebrig) {
  if (AUebrig.empty()) return GespeichertAnsage(APfad);
  return GespeichertAnsage(APfad) + L"; liegen geblieben: " + OhneOrdner(AUebrig);
}

}  // namespace haupt
