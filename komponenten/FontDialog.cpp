#include "komponenten/FontDialog.h"

#include <commdlg.h>

#include "komponenten/Nachgeladen.h"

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
  // The dialog's own point size is what the user chose or typed; the height it made from it is
  // only that size at the dialog's DPI.
  if (Params.iPointSize > 0) Font.SetSize((Params.iPointSize + 5) / 10);
  Font.SetColor(Color);
  return true;
}
