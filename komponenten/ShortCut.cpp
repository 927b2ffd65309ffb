/*
 * Turns a shortcut number into its menu text: the low byte picks the key's name, and the modifier
 * bits above it put their prefixes in front.
 */
#include "komponenten/ShortCut.h"

namespace {

struct KeyName {
  std::uint16_t Key;
  const wchar_t* Name;
};

// German key names as the keyboard labels them.
constexpr KeyName KeyNames[] = {
    {0x08, L"Rück"},  {0x09, L"Tab"},    {0x0D, L"Eingabe"}, {0x1B, L"Esc"},  {0x20, L"Leer"},
    {0x21, L"Bild auf"}, {0x22, L"Bild ab"}, {0x23, L"Ende"}, {0x24, L"Pos1"}, {0x25, L"Links"},
    {0x26, L"Auf"},   {0x27, L"Rechts"}, {0x28, L"Ab"},      {0x2D, L"Einfg"}, {0x2E, L"Entf"},
};

std::wstring KeyText(std::uint16_t AKey) {
  if ((AKey >= '0' && AKey <= '9') || (AKey >= 'A' && AKey <= 'Z')) return std::wstring(1, static_cast<wchar_t>(AKey));
  // 0x70 to 0x87 are F1 to F24: 0x73 gives 0x73 - 0x70 + 1 = 4, so "F4".
  if (AKey >= 0x70 && AKey <= 0x87) return L"F" + std::to_wstring(AKey - 0x70 + 1);
  for (const KeyName& k : KeyNames) {
    if (k.Key == AKey) return k.Name;
  }
  return {};
}

}  // namespace

std::wstring ShortCutToText(TShortCut AShortCut) {
  const std::wstring Key = KeyText(AShortCut & 0xFF);
  // Tested before the modifiers, so a key without a name never leaves a dangling "Strg+".
  if (Key.empty()) return {};
  std::wstring Text;
  if (AShortCut & scShift) Text += L"Umschalt+";
  if (AShortCut & scCtrl) Text += L"Strg+";
  if (AShortCut & scAlt) Text += L"Alt+";
  return Text + Key;
}
