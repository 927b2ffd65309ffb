#pragma once
// The Help menu's file work, apart from the menu so that it can be tested on its own.
#include <string>

#include "haupt/Hersteller.h"

namespace haupt {

// Writes the updater's hand-off file at Pfad: the lines in the ANSI code page, CR LF after
// each, a byte-order mark only when that code page is UTF-8. A leftover of an earlier run is
// replaced whatever its attributes. False when the file cannot be written.
bool SchreibeUebergabeDatei(const std::wstring& Pfad, const UebergabeZeilen& Zeilen);

}  // namespace haupt
