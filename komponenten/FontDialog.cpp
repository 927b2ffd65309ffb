/*
 * Seeds the system font dialog from Font and writes the choice back only after confirmation, so
 * cancelling leaves Font untouched.
 */
#include "komponenten/FontDialog.h"

#include <commdlg.h>

#include "komponenten/Nachgeladen.h"
#include "komponenten/Schriftgrad.h"

bool TFontDialog::Execute(HWND AOwner) {
  const int Dpi = ScreenDpi();
  LOGFONTW Chosen = Font.LogFont(Dpi);
  CHOOSEFONTW Params{};
  Params.lStructSize = sizeof Params;
  Params.hwndOwner = AOwner;
  Params.lpLogFont = &Chosen;
  Params.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  Params.rgbColors = ColorToRGB(Font.Color());
  if (!nachgeladen::ChooseFontW(&Params)) return false;
  // A system colour stays one unless the user picked another colour.
  const TColor Color = Params.rgbColors == ColorToRGB(Font.Color()) ? Font.Color() : static_cast<TColor>(Params.rgbColors);
  Font.SetLogFont(Chosen, Dpi);
  // Must follow SetLogFont, which keeps the size as a pixel height at Dpi; SetSize then makes the
  // points the size that counts.
  Font.SetSize(schriftgrad::GewaehltePunkte(Chosen.lfHeight, Dpi, Params.iPointSize));
  Font.SetColor(Color);
  return true;
}
