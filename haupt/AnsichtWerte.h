#pragma once
// The appearance settings as they lie in the registry, and their translation to and from the
// font's own values. Window-free so that every stored oddity can be checked on the host.
#include <cstdint>

#include "komponenten/Color.h"

namespace haupt {

inline constexpr const wchar_t* SchluesselAnsicht = L"\\Software\\Dadomat";

// Written in this order; a refused write leaves the later ones unwritten.
inline constexpr const wchar_t* WertHintColor = L"HintColor";
inline constexpr const wchar_t* WertFontName = L"FontName";
inline constexpr const wchar_t* WertFontSize = L"FontSize";
inline constexpr const wchar_t* WertFontColor = L"FontColor";
inline constexpr const wchar_t* WertFontCharSet = L"FontCharSet";
inline constexpr const wchar_t* WertFontStyle = L"FontStyle";

inline constexpr const wchar_t* StandardFontName = L"Arial";
inline constexpr int StandardFontSize = 14;
inline constexpr TColor StandardFontColor = clWindowText;
inline constexpr int StandardHintergrundNr = 1;

// The stored bits put italic before bold, the reverse of the font's own style set.
inline constexpr std::int32_t StilbitKursiv = 1;
inline constexpr std::int32_t StilbitFett = 2;
inline constexpr std::int32_t StilbitUnterstrichen = 4;
inline constexpr std::int32_t StilbitDurchgestrichen = 8;

struct SchriftStil {
  bool Fett = false;
  bool Kursiv = false;
  bool Unterstrichen = false;
  bool Durchgestrichen = false;
  bool operator==(const SchriftStil&) const = default;
};

std::int32_t StilbitsAusStil(const SchriftStil& Stil);

// -1 stands for "no style"; bits above strike-out are ignored.
SchriftStil StilAusStilbits(std::int32_t Bits);

// Only the low byte of a stored character set counts.
constexpr std::uint8_t ZeichensatzAusWert(std::int32_t Wert) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(Wert) & 0xFFu);
}

}  // namespace haupt
