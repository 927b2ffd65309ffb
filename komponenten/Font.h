#pragma once
// TFont: a font description (face, size, style, colour, character set) and the HFONT made from
// it for a given DPI. The size is held in points; the pixel height is made from it for the DPI
// that draws (komponenten/Schriftgrad.h), so a point size looks the same on every monitor and
// reads back unchanged from a font made at any of them.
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
  // Takes face, size (in points) and style of ASource, and keeps colour and character set;
  // OnChange fires once, and not at all when nothing changes.
  void AssignFace(const TFont& ASource);

  const std::wstring& Name() const { return FName; }
  void SetName(const std::wstring& AName);
  int Size() const { return FSize; }  // points
  void SetSize(int APoints);
  // The character height in pixels at ADpi, negative as LOGFONT means it.
  int Height(int ADpi) const;
  // The size of a character height given in pixels at ADpi (a form's design: 96).
  void SetHeight(int APixels, int ADpi);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles AStyle);
  TColor Color() const { return FColor; }
  void SetColor(TColor AColor);
  std::uint8_t Charset() const { return FCharset; }
  void SetCharset(std::uint8_t ACharset);

  LOGFONTW LogFont(int ADpi) const;
  // Reads face, size (from the height at ADpi), style and character set back from a LOGFONT.
  void SetLogFont(const LOGFONTW& AFont, int ADpi);
  UniqueHfont CreateHandle(int ADpi) const;

  TNotifyEvent OnChange;

private:
  void Changed();

  std::wstring FName = L"MS Sans Serif";
  int FSize = 8;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  std::uint8_t FCharset = DEFAULT_CHARSET;
};

// The RGB value of a TColor; system colours are looked up now.
COLORREF ColorToRGB(TColor AColor);

// The DPI of the screen's device context, where the font dialog measures heights and where a
// window is laid out when the system cannot say its own DPI; 96 when the screen cannot be asked.
int ScreenDpi();
