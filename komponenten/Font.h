#pragma once
// TFont: a font description (face, size, style, colour, character set) and the HFONT made from
// it for a given DPI. A size comes in one of two ways, and is kept the way it came:
// - in points (SetSize: the font dialog's choice, the stored size): the pixel height is made from
//   the points for the DPI that draws (komponenten/Schriftgrad.h), so a point size looks the same
//   on every monitor, and a font made from points at any DPI of 72 or more reads back as them;
// - as a pixel height at a DPI (SetHeight, SetLogFont: the system's message font, a form's
//   design): that DPI draws exactly that height, another one the height scaled by the two DPIs
//   as MulDiv does. Going through whole points would round it: -14 px at 96 dpi is 10.5 pt, held
//   as 11 pt that made -15 px at 96 dpi again.
#include "komponenten/Color.h"
#include "komponenten/Component.h"
#include "komponenten/Handles.h"

#include <windows.h>

#include <cstdint>
#include <string>

enum class TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFontStyles {
public:
  TFontStyles() = default;
  TFontStyles(std::initializer_list<TFontStyle> AStyles) {
    for (TFontStyle s : AStyles) Include(s);
  }
  bool Contains(TFontStyle AStyle) const { return FBits & static_cast<std::uint8_t>(AStyle); }
  void Include(TFontStyle AStyle) { FBits |= static_cast<std::uint8_t>(AStyle); }
  void Exclude(TFontStyle AStyle) { FBits &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(AStyle)); }
  bool operator==(const TFontStyles&) const = default;

private:
  std::uint8_t FBits = 0;
};

class TFont {
public:
  TFont() = default;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  // Copies the description; the receiver's OnChange fires once, and not at all when the
  // description is already the same.
  void Assign(const TFont& ASource);
  // Takes face, size (as it came) and style of ASource, and keeps colour and character set;
  // OnChange fires once, and not at all when nothing changes.
  void AssignFace(const TFont& ASource);

  const std::wstring& Name() const { return FName; }
  void SetName(const std::wstring& AName);
  // Points; for a size that came as a pixel height, that height's points, rounded.
  int Size() const { return FSize; }
  void SetSize(int APoints);
  // The character height in pixels at ADpi, negative as LOGFONT means it (positive: the cell).
  int Height(int ADpi) const;
  // A character height in pixels at ADpi (ADpi > 0; a form's design: 96), kept as it is.
  void SetHeight(int APixels, int ADpi);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles AStyle);
  TColor Color() const { return FColor; }
  void SetColor(TColor AColor);
  std::uint8_t Charset() const { return FCharset; }
  void SetCharset(std::uint8_t ACharset);

  LOGFONTW LogFont(int ADpi) const;
  // Reads face, style, character set and the height, as a pixel height at ADpi, from a LOGFONT.
  void SetLogFont(const LOGFONTW& AFont, int ADpi);
  UniqueHfont CreateHandle(int ADpi) const;

  TNotifyEvent OnChange;
  // Sends the change notice with nothing changed: a control then makes its font again, for
  // example at a new DPI.
  void Changed();

private:
  bool SameSize(const TFont& AOther) const;
  void TakeSize(const TFont& ASource);
  void KeepHeight(int APixels, int ADpi);

  std::wstring FName = L"MS Sans Serif";
  int FSize = 8;
  // A size that came as a pixel height: the height and its DPI; FHeightDpi 0 for points.
  int FHeight = 0;
  int FHeightDpi = 0;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  std::uint8_t FCharset = DEFAULT_CHARSET;
};

// The RGB value of a TColor; system colours are looked up now.
COLORREF ColorToRGB(TColor AColor);

// The DPI of the screen's device context, where the font dialog measures heights and where a
// window is laid out when the system cannot say its own DPI; 96 when the screen cannot be asked.
int ScreenDpi();
