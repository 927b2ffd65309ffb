#include "haupt/AnsichtRegistry.h"

#include "komponenten/Registry.h"

namespace haupt {

int AnsichtLaden(const TRegistry& Reg, SchriftWerte& Schrift) {
  Schrift.Name = Reg.ReadString(WertFontName);
  if (Schrift.Name.empty()) Schrift.Name = StandardFontName;

  Schrift.Size = Reg.ValueExists(WertFontSize) ? Reg.ReadInteger(WertFontSize) : StandardFontSize;
  Schrift.Color = Reg.ValueExists(WertFontColor)
                      ? static_cast<TColor>(Reg.ReadInteger(WertFontColor))
                      : StandardFontColor;
  Schrift.CharSet =
      Reg.ValueExists(WertFontCharSet) ? ZeichensatzAusWert(Reg.ReadInteger(WertFontCharSet)) : 0;
  Schrift.Stil = Reg.ValueExists(WertFontStyle) ? StilAusStilbits(Reg.ReadInteger(WertFontStyle))
                                                : SchriftStil{};

  return Reg.ValueExists(WertHintColor) ? Reg.ReadInteger(WertHintColor) : StandardHintergrundNr;
}

void AnsichtSpeichern(TRegistry& Reg, int HintergrundNr, const SchriftWerte& Schrift) {
  Reg.WriteInteger(WertHintColor, HintergrundNr);
  Reg.WriteString(WertFontName, Schrift.Name);
  Reg.WriteInteger(WertFontSize, Schrift.Size);
  Reg.WriteInteger(WertFontColor, static_cast<int>(Schrift.Color));
  Reg.WriteInteger(WertFontCharSet, Schrift.CharSet);
  Reg.WriteInteger(WertFontStyle, StilbitsAusStil(Schrift.Stil));
}

}  // namespace haupt
