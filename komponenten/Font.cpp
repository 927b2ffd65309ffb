/*
 * Holds a font's description and turns it into a GDI font for a given DPI. The size is kept either
 * in points or as a pixel height with the DPI it was measured at, and FHeightDpi tells which
 * applies. Setters end in Changed, through which a control rebuilds its font handle.
 */
#include "komponenten/Font.h"

#include <cwchar>

#include "komponenten/Schriftgrad.h"

COLORREF ColorToRGB(TColor AColor) {
  // For example 0xFF000005 asks GetSysColor for index 5, so the result follows the user's current
  // scheme; other values lose their top byte.
  if (IsSystemColor(AColor)) return GetSysColor(SystemColorIndex(AColor));
  return AColor & 0x00FFFFFFu;
}

int ScreenDpi() {
  const UniqueScreenDc Screen(GetDC(nullptr));
  const int Dpi = Screen ? GetDeviceCaps(Screen.get(), LOGPIXELSY) : 96;
  return Dpi > 0 ? Dpi : 96;
}

// Every change notice makes the control create its font again and redraw: at start-up the
// settings reach each control twice with the same font, and a button took three notices for one
// assignment.
void TFont::Assign(const TFont& ASource) {
  if (&ASource == this) return;
  if (FName == ASource.FName && SameSize(ASource) && FStyle == ASource.FStyle && FColor == ASource.FColor &&
      FCharset == ASource.FCharset) {
    return;
  }
  FName = ASource.FName;
  TakeSize(ASource);
  FStyle = ASource.FStyle;
  FColor = ASource.FColor;
  FCharset = ASource.FCharset;
  Changed();
}

void TFont::AssignFace(const TFont& ASource) {
  // Colour and character set are left out of both the test and the copy, so a difference in those
  // alone sends no notice.
  if (FName == ASource.FName && SameSize(ASource) && FStyle == ASource.FStyle) return;
  FName = ASource.FName;
  TakeSize(ASource);
  FStyle = ASource.FStyle;
  Changed();
}

void TFont::SetName(const std::wstring& AName) { FName = AName; Changed(); }

bool TFont::SameSize(const TFont& AOther) const {
  // Compares how the size is stored, not how it renders: a point size and a pixel height that come
  // out equal still count as different.
  return FSize == AOther.FSize && FHeight == AOther.FHeight && FHeightDpi == AOther.FHeightDpi;
}

void TFont::TakeSize(const TFont& ASource) {
  FSize = ASource.FSize;
  FHeight = ASource.FHeight;
  FHeightDpi = ASource.FHeightDpi;
}

void TFont::SetSize(int APoints) {
  FSize = APoints;
  FHeight = 0;
  // Zero marks the point size as the valid one; a leftover DPI would make Height go on using the
  // old pixel height.
  FHeightDpi = 0;
  Changed();
}

int TFont::Height(int ADpi) const {
  // A pixel height is scaled from its own DPI rather than from the derived points, so asking at
  // that same DPI brings no detour through FSize.
  return FHeightDpi ? schriftgrad::MalDurch(FHeight, ADpi, FHeightDpi) : schriftgrad::HoeheBei(FSize, ADpi);
}

void TFont::SetHeight(int APixels, int ADpi) {
  KeepHeight(APixels, ADpi);
  Changed();
}

// Sends no notice itself, which lets SetLogFont change all fields and then notify once.
void TFont::KeepHeight(int APixels, int ADpi) {
  FSize = schriftgrad::PunkteAus(APixels, ADpi);
  FHeight = APixels;
  FHeightDpi = ADpi;
}

void TFont::SetStyle(TFontStyles AStyle) { FStyle = AStyle; Changed(); }
void TFont::SetColor(TColor AColor) { FColor = AColor; Changed(); }
void TFont::SetCharset(std::uint8_t ACharset) { FCharset = ACharset; Changed(); }

void TFont::Changed() { OnChange(nullptr); }

LOGFONTW TFont::LogFont(int ADpi) const {
  LOGFONTW Font{};
  Font.lfHeight = Height(ADpi);
  Font.lfWeight = FStyle.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
  Font.lfItalic = FStyle.Contains(TFontStyle::fsItalic);
  Font.lfUnderline = FStyle.Contains(TFontStyle::fsUnderline);
  Font.lfStrikeOut = FStyle.Contains(TFontStyle::fsStrikeOut);
  Font.lfCharSet = FCharset;
  Font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  Font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  Font.lfQuality = DEFAULT_QUALITY;
  Font.lfPitchAndFamily = DEFAULT_PITCH;
  // wcsncpy writes no terminator when it cuts a long name; the zeroed structure and the limit of
  // LF_FACESIZE - 1 keep the last character null.
  wcsncpy(Font.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
  return Font;
}

void TFont::SetLogFont(const LOGFONTW& AFont, int ADpi) {
  FName = AFont.lfFaceName;
  KeepHeight(AFont.lfHeight, ADpi);
  FStyle = {};
  // Weights collapse to two: 600 is read as normal and 800 as bold, which LogFont gives back as
  // FW_BOLD.
  if (AFont.lfWeight >= FW_BOLD) FStyle.Include(TFontStyle::fsBold);
  if (AFont.lfItalic) FStyle.Include(TFontStyle::fsItalic);
  if (AFont.lfUnderline) FStyle.Include(TFontStyle::fsUnderline);
  if (AFont.lfStrikeOut) FStyle.Include(TFontStyle::fsStrikeOut);
  FCharset = AFont.lfCharSet;
  Changed();
}

// The caller owns the font and must keep it alive while a window draws with it.
UniqueHfont TFont::CreateHandle(int ADpi) const {
  const LOGFONTW Font = LogFont(ADpi);
  return UniqueHfont(CreateFontIndirectW(&Font));
}
