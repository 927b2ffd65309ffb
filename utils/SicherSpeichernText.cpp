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

// Errors worth another try: a sharing violation, and a replace that stopped at one of its steps
// (1175 to 1177), after which each file still has a name; another program's brief hold on a file
// causes them all.
bool NochmalVersuchen(std::uint32_t AFehler) {
  using namespace dateifehler;
  return AFehler == Gesperrt || AFehler == AltesBleibt || AFehler == NeuesBleibt || AFehler == NeuesBleibtZwei;
}

// Deletes APfad, asking again until AEnde whatever the refusal (a scanner's hold shows as a
// sharing violation or as access denied); true when the file is gone.
bool Wegraeumen(const std::wstring& APfad, const TDateiOps& AOps, std::uint64_t AEnde) {
  for (;;) {
    if (!AOps.Exists(APfad)) return true;
    AOps.Delete(APfad);
    if (!AOps.Exists(APfad)) return true;
    if (AOps.Now() >= AEnde) return false;
    AOps.Wait(Pause);
  }
}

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

std::uint32_t NeueDateiEinsetzen(const std::wstring& ANeu, const std::wstring& AZiel, const std::wstring& ASicherung,
                                 const TDateiOps& AOps, TUebrig* AUebrig) {
  if (AUebrig) *AUebrig = {};
  const std::uint64_t Ende = AOps.Now() + Geduld;
  const bool ZielWarDa = AOps.Exists(AZiel);
  std::uint32_t Fehler = dateifehler::Keiner;
  for (;;) {
    Fehler = AOps.Exists(AZiel) ? AOps.Replace(AZiel, ANeu, ASicherung) : AOps.Move(ANeu, AZiel);
    // A replace that stopped halfway (1176, 1177) has taken the old file from the target's name.
    // That name is filled at once, with the new file if it can be moved, else with the old one
    // from its interim name; the next try then starts from where it began.
    if (Fehler != dateifehler::Keiner && ZielWarDa && !AOps.Exists(AZiel)) {
      if (AOps.Move(ANeu, AZiel) == dateifehler::Keiner) {
        Fehler = dateifehler::Keiner;
      } else {
        AOps.Move(ASicherung, AZiel);
      }
    }
    if (Fehler == dateifehler::Keiner || !NochmalVersuchen(Fehler) || AOps.Now() >= Ende) break;
    AOps.Wait(Pause);
  }
  // While the target's name holds nothing, the new file and the old one under its interim name
  // are all the user has of the log: neither is deleted then, and both are named, or the user
  // would read that the save failed and find the file gone.
  // Otherwise they are deleted within the same deadline; a file that still stands is named, so
  // that a save that worked never claims that nothing is left.
  const bool Weg = Fehler == dateifehler::Keiner || AOps.Exists(AZiel) || !ZielWarDa;
  const bool NeuSteht = Fehler != dateifehler::Keiner && (Weg ? !Wegraeumen(ANeu, AOps, Ende) : AOps.Exists(ANeu));
  const bool AltSteht = Weg ? !Wegraeumen(ASicherung, AOps, Ende) : AOps.Exists(ASicherung);
  if (AUebrig) {
    if (AltSteht) AUebrig->Alt = ASicherung;
    if (NeuSteht) AUebrig->Neu = ANeu;
  }
  return Fehler;
}

}  // namespace utils
