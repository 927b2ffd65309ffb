#include "haupt/Ansage.h"

namespace haupt {

std::wstring WurfAnsage(std::uint32_t ANummer, const int* AWuerfel, int AAnzahl) {
  std::wstring Text = L"Wurf " + std::to_wstring(ANummer) + L":";
  int Summe = 0;
  for (int i = 0; i < AAnzahl; ++i) {
    Text += i == 0 ? L" " : L", ";
    Text += std::to_wstring(AWuerfel[i]);
    Summe += AWuerfel[i];
  }
  if (AAnzahl > 1) Text += L"; Summe " + std::to_wstring(Summe);
  return Text;
}

namespace {

std::wstring OhneOrdner(std::wstring_view APfad) {
  const std::size_t Ordnerende = APfad.find_last_of(L"\\/");
  return std::wstring(Ordnerende == std::wstring_view::npos ? APfad : APfad.substr(Ordnerende + 1));
}

}  // namespace

std::wstring GespeichertAnsage(std::wstring_view APfad) { return L"Gespeichert: " + OhneOrdner(APfad); }

std::wstring GespeichertAnsage(std::wstring_view APfad, std::wstring_view AUebrig) {
  if (AUebrig.empty()) return GespeichertAnsage(APfad);
  return GespeichertAnsage(APfad) + L"; liegen geblieben: " + OhneOrdner(AUebrig);
}

}  // namespace haupt
