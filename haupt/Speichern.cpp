#include "haupt/Speichern.h"

namespace haupt {

namespace {

std::wstring ZweiStellen(int AZahl) { return (AZahl < 10 ? L"0" : L"") + std::to_wstring(AZahl); }

}  // namespace

std::wstring VorschlagName(int AJahr, int AMonat, int ATag) {
  return L"Dadomat " + std::to_wstring(AJahr) + L'-' + ZweiStellen(AMonat) + L'-' + ZweiStellen(ATag) + L".txt";
}

std::wstring SpeicherFehlerText(const std::wstring& APfad, std::wstring_view ASystemmeldung) {
  return L"Die Datei '" + APfad + L"' konnte nicht gespeichert werden.\r\n" + std::wstring(ASystemmeldung);
}

}  // namespace haupt
