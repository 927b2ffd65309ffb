#pragma once
// Rectangles, sizes and positions in pixels, and the scaling of a 96-dpi design value to a
// monitor's DPI: shared by both windows' layouts and by text measuring, window-free.

namespace geometrie {

struct Rechteck {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const Rechteck&) const = default;
};

struct Groesse {
  int Width = 0;
  int Height = 0;
  bool operator==(const Groesse&) const = default;
};

struct Position {
  int Left = 0;
  int Top = 0;
  bool operator==(const Position&) const = default;
};

// Pixel values are designed for 96 dpi; on a denser monitor they grow with the font, rounded
// as MulDiv rounds, so a window keeps its proportions.
constexpr int Skaliert(int Wert, int Dpi) {
  const long long P = static_cast<long long>(Wert) * Dpi;
  return static_cast<int>(P >= 0 ? (P + 48) / 96 : (P - 48) / 96);
}

}  // namespace geometrie
