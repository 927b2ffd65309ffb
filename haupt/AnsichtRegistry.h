#pragma once
// Reading and writing the six appearance values of an open settings key. The window decides
// when; these decide what and in which order, so that a value of the wrong type stops exactly
// where it should.
#include <string>

#include "haupt/AnsichtWerte.h"

class TRegistry;

namespace haupt {

struct SchriftWerte {
  std::wstring Name;
  int Size = 0;  // points
  TColor Color = 0;
  std::uint8_t CharSet = 0;
  SchriftStil Stil;
  bool operator==(const SchriftWerte&) const = default;
};

// Reads the font values into Schrift one by one; missing values give the defaults. A value the
// registry cannot hand out as its type raises ERegistryException, and the fields read before
// it keep their new values. Returns the stored background entry, unclamped, or the default.
int AnsichtLaden(const TRegistry& Reg, SchriftWerte& Schrift);

// Writes all six values; a refused write raises and leaves the later values unwritten.
void AnsichtSpeichern(TRegistry& Reg, int HintergrundNr, const SchriftWerte& Schrift);

}  // namespace haupt
