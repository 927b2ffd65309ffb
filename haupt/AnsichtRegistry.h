#pragma once
// Reading and writing the six appearance values of an open settings key. The window decides
// when; these decide what and in which order, so that a value of the wrong type stops exactly
// where it should.
#include <exception>
#include <functional>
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
// it keep their new values; Felder, when given, counts them as they are read (0 to 5, in the
// order of the struct). Returns the stored background entry, unclamped, or the default.
int AnsichtLaden(const TRegistry& Reg, SchriftWerte& Schrift, int* Felder = nullptr);

// Copies the first AFelder fields (in the order of the struct) of AVon into ANach.
void FelderUebernehmen(const SchriftWerte& AVon, int AFelder, SchriftWerte& ANach);

// Writes all six values; a refused write raises and leaves the later values unwritten.
void AnsichtSpeichern(TRegistry& Reg, int HintergrundNr, const SchriftWerte& Schrift);

// A registry object on HKEY_CURRENT_USER with full access, opened on the settings key (made when
// missing), for AArbeit; a key that cannot be opened or made runs nothing and returns false. On
// every way out, an exception included, the object is released after a 10 ms pause.
bool MitAnsichtSchluessel(const std::function<void(TRegistry&)>& AArbeit);

// What a load read, to be applied by the window: it can be read on another thread.
struct AnsichtGelesen {
  bool Geoeffnet = false;  // false: the key could not be opened; nothing is loaded or applied
  SchriftWerte Werte;      // the first Felder fields hold what was read
  int Felder = 0;
  int HintergrundNr = 0;   // read only when there is no Fehler
  std::exception_ptr Fehler;  // the ERegistryException that stopped the read at a value
};

// A load's registry part: the key opened, the values read, the key closed, the object released
// after the pause. Errors other than a value's raise.
AnsichtGelesen AnsichtLesen();

}  // namespace haupt
