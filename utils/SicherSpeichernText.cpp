#include "utils/SicherSpeichernText.h"

#include <cstdint>

namespace utils {

namespace {

void Anhaengen(std::string& AZiel, std::uint32_t AZeichen) {
  if (AZeichen < 0x80) {
    AZiel += static_cast<char>(AZeichen);
  } else if (AZeichen < 0x800) {
    AZiel += static_cast<char>(0xC0 | (AZeichen >> 6));
    AZiel += static_cast<char>(0x80 | (AZeichen & 0x3F));
  } else if (AZeichen < 0x10000) {
    AZiel += static_cast<char>(0xE0 | (AZeichen >> 12));
    AZiel += static_cast<char>(0x80 | ((AZeichen >> 6) & 0x3F));
    AZiel += static_cast<char>(0x80 | (AZeichen & 0x3F));
  } else {
    AZiel += static_cast<char>(0xF0 | (AZeichen >> 18));
    AZiel += static_cast<char>(0x80 | ((AZeichen >> 12) & 0x3F));
    AZiel += static_cast<char>(0x80 | ((AZeichen >> 6) & 0x3F));
    AZiel += static_cast<char>(0x80 | (AZeichen & 0x3F));
  }
}

bool IstHoch(std::uint32_t AEinheit) { return AEinheit >= 0xD800 && AEinheit <= 0xDBFF; }
bool IstTief(std::uint32_t AEinheit) { return AEinheit >= 0xDC00 && AEinheit <= 0xDFFF; }

}  // namespace

std::size_t Utf8Stueck(std::wstring_view AText, std::size_t AVon, std::string& AZiel, std::size_t AGrenze) {
  AZiel.clear();
  std::size_t i = AVon;
  while (i < AText.size() && AZiel.size() < AGrenze) {
    // wchar_t is 16 bits on Windows and 32 on the host; both are read as code units here.
    const auto Einheit = static_cast<std::uint32_t>(AText[i++]);
    if (Einheit == L'\r' || Einheit == L'\n') {
      if (Einheit == L'\r' && i < AText.size() && AText[i] == L'\n') ++i;
      AZiel += "\r\n";
    } else if (IstHoch(Einheit) && i < AText.size() && IstTief(static_cast<std::uint32_t>(AText[i]))) {
      const auto Tief = static_cast<std::uint32_t>(AText[i++]);
      Anhaengen(AZiel, 0x10000 + ((Einheit - 0xD800) << 10) + (Tief - 0xDC00));
    } else if (IstHoch(Einheit) || IstTief(Einheit) || Einheit > 0x10FFFF) {
      Anhaengen(AZiel, 0xFFFD);
    } else {
      Anhaengen(AZiel, Einheit);
    }
  }
  return i;
}

std::wstring FuerLangePfade(const std::wstring& APfad, std::size_t AGrenze) {
  if (APfad.size() < AGrenze) return APfad;
  const bool Laufwerk = APfad.size() >= 3 && APfad[1] == L':' && APfad[2] == L'\\';
  const bool Unc = APfad.starts_with(L"\\\\") && !APfad.starts_with(L"\\\\?\\") && !APfad.starts_with(L"\\\\.\\");
  if (Laufwerk) return L"\\\\?\\" + APfad;
  if (Unc) return L"\\\\?\\UNC\\" + APfad.substr(2);
  return APfad;
}

}  // namespace utils
