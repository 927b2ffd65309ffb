#pragma once
// TFont: a font description (face, size, style, colour, character set) and the HFONT made from
// it for a given DPI. Sizes are held as the pixel height at 96 dpi, negative as the platform
// means a character height; a window on a monitor of another DPI gets the height scaled to it,
// so a point size looks the same on every monitor.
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
  int Size() const;  // points
  void SetSize(int APoints);
  int Height() const { return FHeight; }  // pixels at 96 dpi, negative: character height
  void SetHeight(int APixels);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles AStyle);
  TColor Color() const { return FColor; }
  void SetColor(TColor AColor);
  std::uint8_t Charset() const { return FCharset; }
  void SetCharset(std::uint8_t ACharset);

  LOGFONTW LogFont(int ADpi) const;
  // Reads face, height, style and character set back from a LOGFONT made at ADpi.
  void SetLogFont(const LOGFONTW& AFont, int ADpi);
  UniqueHfont CreateHandle(int ADpi) const;

  TNotifyEvent OnChange;

private:
  void Changed();

  std::wstring FName = L"MS Sans Serif";
  int FHeight = -11;  // 8 points
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  std::uint8_t FCharset = DEFAULT_CHARSET;
};

// The RGB value of a TColor; system colours are looked up now.
COLORREF ColorToRGB(TColor AColor);

// The DPI of the screen's device context, where the font dialog measures heights and where a
// window is laid out when the system cannot say its own DPI; 96 when the screen cannot be asked.
int ScreenDpi();
