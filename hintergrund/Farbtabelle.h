#pragma once
// The 19 named background colours. The entry number is the index into both tables and the
// position in the dialog's list; it is what the settings store.
#include "komponenten/Color.h"

namespace hintergrund {

inline constexpr int HintergrundAnzahl = 19;
inline constexpr int HintergrundWeiss = 1;

extern const wchar_t* const HintergrundNamen[HintergrundAnzahl];
extern const TColor HintergrundFarben[HintergrundAnzahl];

// A stored or requested entry outside the table selects entry 0 rather than failing.
constexpr int HintergrundNrBegrenzt(int Nr) {
  return Nr < 0 || Nr >= HintergrundAnzahl ? 0 : Nr;
}

}  // namespace hintergrund
