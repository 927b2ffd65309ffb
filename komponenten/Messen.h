#pragma once
// Text measuring for the layouts: one line of text in a font, on the screen's device context,
// without any window, with the font made for the DPI the caller lays out for.
#include <string>

class TComponent;
class TFont;

// The room one line of text in AFont needs in a control of AControl's kind: the text height
// plus a margin for the control's frame (edit 8, button 12, status bar 6, else 0, at 96 dpi).
int ControlHeightForFont(const TFont& AFont, const TComponent* AControl, int ADpi);

// The width of AText followed by one blank in AFont; "&" marks an accelerator and takes no room.
int TextWidthForFont(const TFont& AFont, const std::wstring& AText, int ADpi);
