/*
 * Moves the appearance values between an open registry key and plain structs. AnsichtLesen runs
 * AnsichtLaden inside MitAnsichtSchluessel and packs the values, their count and a value's error
 * into one result. With that count FelderUebernehmen can copy just the fields that were read.
 * AnsichtSpeichern expects a key its caller has opened.
 */
#include "haupt/AnsichtRegistry.h"

#include "komponenten/Messpunkt.h"
#include "komponenten/Registry.h"

#include <memory>

namespace haupt {

int AnsichtLaden(const TRegistry& Reg, SchriftWerte& Schrift, int* Felder) {
  int Gelesen = 0;
  const auto Weiter = [&] {
    // Runs after a field is set, so a throwing read is not counted: an unreadable FontColor leaves
    // 2, name and size.
    if (Felder) *Felder = ++Gelesen;
  };
  if (Felder) *Felder = 0;
  Schrift.Name = Reg.ReadString(WertFontName);
  // A name stored empty gets the default too; the numbers ask ValueExists instead, so a stored 0
  // is kept.
  if (Schrift.Name.empty()) Schrift.Name = StandardFontName;
  Weiter();

  Schrift.Size = Reg.ValueExists(WertFontSize) ? Reg.ReadInteger(WertFontSize) : StandardFontSize;
  Weiter();
  Schrift.Color = Reg.ValueExists(WertFontColor)
                      ? static_cast<TColor>(Reg.ReadInteger(WertFontColor))
                      : StandardFontColor;
  Weiter();
  Schrift.CharSet =
      Reg.ValueExists(WertFontCharSet) ? ZeichensatzAusWert(Reg.ReadInteger(WertFontCharSet)) : 0;
  Weiter();
  Schrift.Stil = Reg.ValueExists(WertFontStyle) ? StilAusStilbits(Reg.ReadInteger(WertFontStyle))
                                                : SchriftStil{};
  Weiter();

  // Read last: if this value throws, all five font fields are already set and counted.
  return Reg.ValueExists(WertHintColor) ? Reg.ReadInteger(WertHintColor) : StandardHintergrundNr;
}

void FelderUebernehmen(const SchriftWerte& AVon, int AFelder, SchriftWerte& ANach) {
  if (AFelder > 0) ANach.Name = AVon.Name;
  if (AFelder > 1) ANach.Size = AVon.Size;
  if (AFelder > 2) ANach.Color = AVon.Color;
  if (AFelder > 3) ANach.CharSet = AVon.CharSet;
  if (AFelder > 4) ANach.Stil = AVon.Stil;
}

void AnsichtSpeichern(TRegistry& Reg, int HintergrundNr, const SchriftWerte& Schrift) {
  Reg.WriteInteger(WertHintColor, HintergrundNr);
  Reg.WriteString(WertFontName, Schrift.Name);
  Reg.WriteInteger(WertFontSize, Schrift.Size);
  Reg.WriteInteger(WertFontColor, static_cast<int>(Schrift.Color));
  Reg.WriteInteger(WertFontCharSet, Schrift.CharSet);
  Reg.WriteInteger(WertFontStyle, StilbitsAusStil(Schrift.Stil));
}

bool MitAnsichtSchluessel(const std::function<void(TRegistry&)>& AArbeit) {
  auto Reg = std::make_unique<TRegistry>(KEY_ALL_ACCESS);
  // The pause and the release happen on every way out, a registry error included.
  struct Freigabe {
    // A reference to the pointer declared above; this object is destroyed first, so the pointer
    // still exists in the destructor.
    std::unique_ptr<TRegistry>& Reg;
    ~Freigabe() {
      Sleep(10);
      Reg.reset();
    }
  } Freigeben{Reg};

  Reg->RootKey = HKEY_CURRENT_USER;
  if (!Reg->OpenKey(SchluesselAnsicht, true)) return false;
  AArbeit(*Reg);
  return true;
}

AnsichtGelesen AnsichtLesen() {
  AnsichtGelesen Gelesen;
  Gelesen.Geoeffnet = MitAnsichtSchluessel([&](TRegistry& Reg) {
    try {
      Gelesen.HintergrundNr = AnsichtLaden(Reg, Gelesen.Werte, &Gelesen.Felder);
      DADOMAT_MESSPUNKT("Einstellungen gelesen");
    } catch (const ERegistryException&) {
      // Kept instead of thrown on, so that the key is still closed and the fields read so far
      // reach the caller.
      Gelesen.Fehler = std::current_exception();
    }
    Reg.CloseKey();
    // Here rather than before the pause in MitAnsichtSchluessel, which every save passes too:
    // the start's profile counts the start's load only.
    DADOMAT_MESSPUNKT("Einstellungen");
  });
  return Gelesen;
}

}  // namespace haupt
