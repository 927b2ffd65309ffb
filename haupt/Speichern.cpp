/*
 * Puts together the save's proposed file name and its error text, working on strings and numbers
 * alone.
 */
#include "haupt/Speichern.h"

namespace haupt {

namespace {

// The leading zero keeps the names in date order when sorted: 7 gives 07.
std::wstring ZweiStellen(int AZahl) { return (AZahl < 10 ? L"0" : L"") + std::to_wstring(AZahl); }

}  // namespace

std::wstring VorschlagName(int AJahr, int AMonat, int ATag) {
  return L"Dadomat " + std::to_wstring(AJahr) + L'-' + ZweiStellen(AMonat) + L'-' + ZweiStellen(ATag) + L".txt";
}

std::wstring SpeicherFehlerText(const std::wstring& APfad, std::wstring_view ASystemmeldung, std::wstring_view AAlt,
                                std::wstring_view ANeu) {
  std::wstring Text = L"Die Datei '" + APfad + L"' konnte nicht gespeichert werden.\r\n" + std::wstring(ASystemmeldung);
  if (AAlt.empty() && ANeu.empty()) return Text;
  Text += L"\r\nLiegen geblieben: ";
  if (!AAlt.empty()) Text += OhneOrdner(AAlt) + L" (die alte Datei)";
  if (!AAlt.empty() && !ANeu.empty()) Text += L", ";
  if (!ANeu.empty()) Text += OhneOrdner(ANeu) + L" (die neue Datei)";
  return Text;
}

// Either slash ends the folder; without one the path comes back whole, and after a trailing one
// the name is empty.
std::wstring OhneOrdner(std::wstring_view APfad) {
  const std::size_t Ordnerende = APfad.find_last_of(L"\\/");
  return std::wstring(Ordnerende == std::wstring_view::npos ? APfad : APfad.substr(Ordnerende + 1));
}

}  // namespace haupt
