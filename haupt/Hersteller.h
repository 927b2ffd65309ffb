#pragma once
// The maker's texts and the two texts the Help menu builds from them: the information box and
// the hand-off file for the updater. Window-free, so both are tested on the host.
#include <array>
#include <cstddef>
#include <iterator>
#include <string>

#include "utils/Identitaet.h"

namespace haupt {

// Name and version, as the main window's title shows them.
inline constexpr const wchar_t* ProduktVersion = kProgrammTitel;
// Also the name of the program's registry keys: the updater finds the settings by it.
inline constexpr wchar_t ProduktName[] = L"Dadomat";
inline constexpr wchar_t UebergabeDateiName[] = L"Dadomat.cfg";

inline constexpr wchar_t HerstellerHomepage[] = L"https://www.dadomat.example";
inline constexpr wchar_t HerstellerMail[] = L"mail@dadomat.example";
inline constexpr wchar_t HerstellerSpendenPfad[] = L"/spenden.htm";

// Lines 3 and 5 to 12 of the information box. The telephone numbers lie in a range that is
// reserved for fiction and never assigned.
inline constexpr wchar_t HerstellerHinweis[] = L"Freie Software zum Würfeln ohne Würfelbecher.";
inline constexpr wchar_t HerstellerMarke[] = L"Dadomat-Werkstatt 2023-2024";
inline constexpr wchar_t HerstellerEinrichtung[] = L"Beispiel-Softwarewerkstatt";
inline constexpr wchar_t HerstellerStrasse[] = L"Musterweg 1";
inline constexpr wchar_t HerstellerOrt[] = L"00000 Musterstadt";
inline constexpr wchar_t HerstellerTelefon[] = L"+44 1632 960000";
inline constexpr wchar_t HerstellerFax[] = L"+44 1632 960001";

// Name and version of the tool the program is built with, for the last line of the box.
inline std::wstring Entwicklungswerkzeug() {
#if defined(__MINGW32__)
  return L"GCC " + std::to_wstring(__GNUC__) + L"." + std::to_wstring(__GNUC_MINOR__) + L" (MinGW-w64)";
#elif defined(__GNUC__)
  return L"GCC " + std::to_wstring(__GNUC__) + L"." + std::to_wstring(__GNUC_MINOR__);
#else
  return L"C++20";
#endif
}

inline std::wstring HomepageAdresse() { return HerstellerHomepage; }

// The subject is left as it is, blank included: mail programs take it that way.
inline std::wstring MailAdresse() {
  return std::wstring(L"mailto:") + HerstellerMail + L"?subject=" + ProduktVersion;
}

inline std::wstring SpendenAdresse() {
  return std::wstring(HerstellerHomepage) + HerstellerSpendenPfad;
}

// Thirteen lines joined by CR LF, the product and version first; Werkzeug fills the last.
inline std::wstring InfoText(const std::wstring& Werkzeug) {
  const std::wstring Zeilen[] = {
      ProduktVersion,
      L"Dieses Programm simuliert 1 bis 5 Würfel.",
      HerstellerHinweis,
      L"",
      HerstellerMarke,
      HerstellerEinrichtung,
      HerstellerStrasse,
      HerstellerOrt,
      std::wstring(L"Tel.: ") + HerstellerTelefon,
      std::wstring(L"Fax: ") + HerstellerFax,
      std::wstring(L"E-Mail: ") + HerstellerMail,
      std::wstring(L"Internet: ") + HerstellerHomepage,
      L"Dieses Programm wurde mit " + Werkzeug + L" programmiert.",
  };
  std::wstring Text = Zeilen[0];
  for (std::size_t i = 1; i < std::size(Zeilen); ++i) Text += L"\r\n" + Zeilen[i];
  return Text;
}

using UebergabeZeilen = std::array<std::wstring, 5>;

// The updater identifies the program by these lines: product, window title, exe path,
// registry name, and the current font as "<size> <face>".
inline UebergabeZeilen UebergabeInhalt(const std::wstring& FensterTitel, const std::wstring& ExePfad,
                                       int SchriftGroesse, const std::wstring& SchriftName) {
  return {ProduktVersion, FensterTitel, ExePfad, ProduktName,
          std::to_wstring(SchriftGroesse) + L" " + SchriftName};
}

// Every line ends in CR LF, the last one too: the updater reads complete lines only.
inline std::wstring UebergabeText(const UebergabeZeilen& Zeilen) {
  std::wstring Text;
  for (const auto& Zeile : Zeilen) Text += Zeile + L"\r\n";
  return Text;
}

// Ansi is the text already converted to the ANSI code page. Only a UTF-8 code page gets a
// byte-order mark: the updater tells the two encodings apart by it.
inline std::string UebergabeBytes(const std::string& Ansi, bool AnsiIstUtf8) {
  return AnsiIstUtf8 ? "\xEF\xBB\xBF" + Ansi : Ansi;
}

}  // namespace haupt
