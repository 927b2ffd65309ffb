#pragma once
// Menu shortcuts: a virtual-key code plus modifier bits in one number, and the German text a
// menu shows for it. Window-free so the table is tested on the host; the menu builds both its
// shown text and its key match from the same TShortCut, so the two cannot disagree.
#include <cstdint>
#include <string>

using TShortCut = std::uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// Virtual-key codes used by the program's shortcuts, spelled out so this header needs no
// windows.h; they are the platform's VK_ values.
constexpr std::uint16_t vkReturn = 0x0D;
constexpr std::uint16_t vkF4 = 0x73;

constexpr TShortCut ShortCut(std::uint16_t AKey, TShortCut AShift = 0) {
  return static_cast<TShortCut>((AKey & 0xFF) | AShift);
}

// "Strg+N", "Alt+F4", "Eingabe", "1"; empty for scNone or a key without a name.
std::wstring ShortCutToText(TShortCut AShortCut);
