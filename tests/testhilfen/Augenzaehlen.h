#pragma once
// Reads a dice picture as a person looks at it: the faces are the large enclosed areas of the
// face colour, left to right, and a die's pips are the separate spots of any other colour inside
// its face. It knows nothing of where the program puts them.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace testhilfen {

// A picture as 0x00RRGGBB values, row by row from the top.
struct Bildpunkte {
  int Breite = 0;
  int Hoehe = 0;
  std::vector<std::uint32_t> Punkte;
  std::uint32_t At(int X, int Y) const { return Punkte[static_cast<std::size_t>(Y) * Breite + X]; }
};

// The pixels of a DC's rectangle (a window's client area on the screen, or a memory DC).
inline Bildpunkte PunkteAus(HDC AQuelle, int ALinks, int AOben, int ABreite, int AHoehe) {
  Bildpunkte Bild{ABreite, AHoehe, {}};
  if (ABreite <= 0 || AHoehe <= 0) return Bild;
  Bild.Punkte.resize(static_cast<std::size_t>(ABreite) * AHoehe);
  BITMAPINFO Info{};
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), ABreite, -AHoehe, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  const HDC Speicher = CreateCompatibleDC(AQuelle);
  const HBITMAP Karte = CreateDIBSection(AQuelle, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  const HGDIOBJ Vorher = SelectObject(Speicher, Karte);
  BitBlt(Speicher, 0, 0, ABreite, AHoehe, AQuelle, ALinks, AOben, SRCCOPY);
  GdiFlush();
  std::copy_n(static_cast<const std::uint32_t*>(Bits), Bild.Punkte.size(), Bild.Punkte.begin());
  for (std::uint32_t& P : Bild.Punkte) P &= 0xFFFFFF;
  SelectObject(Speicher, Vorher);
  DeleteObject(Karte);
  DeleteDC(Speicher);
  return Bild;
}

// A window's client area as the screen shows it.
inline Bildpunkte ClientPunkte(HWND AFenster) {
  RECT Client{};
  GetClientRect(AFenster, &Client);
  POINT Ecke{0, 0};
  ClientToScreen(AFenster, &Ecke);
  const HDC Bildschirm = GetDC(nullptr);
  Bildpunkte Bild = PunkteAus(Bildschirm, Ecke.x, Ecke.y, Client.right, Client.bottom);
  ReleaseDC(nullptr, Bildschirm);
  return Bild;
}

// 0x00RRGGBB from a COLORREF (0x00BBGGRR).
constexpr std::uint32_t Punktfarbe(COLORREF AFarbe) {
  return (AFarbe & 0xFF) << 16 | (AFarbe & 0xFF00) | (AFarbe >> 16 & 0xFF);
}

struct Flecken {
  RECT Rahmen;  // the bounding box, right and bottom exclusive
  int Flaeche;
  bool AmRand;  // touches the edge of the area it was looked for in
};

// The 4-connected spots of pixels for which AGehoert holds inside ABereich.
template <class F>
std::vector<Flecken> FleckenIn(const Bildpunkte& ABild, RECT ABereich, F AGehoert) {
  const int B = ABereich.right - ABereich.left, H = ABereich.bottom - ABereich.top;
  std::vector<Flecken> Liste;
  if (B <= 0 || H <= 0) return Liste;
  std::vector<char> Gesehen(static_cast<std::size_t>(B) * H, 0);
  std::vector<POINT> Stapel;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < B; ++x) {
      const auto Index = static_cast<std::size_t>(y) * B + x;
      if (Gesehen[Index] || !AGehoert(ABild.At(ABereich.left + x, ABereich.top + y))) continue;
      Flecken Fleck{{x, y, x + 1, y + 1}, 0, false};
      Stapel.push_back({x, y});
      Gesehen[Index] = 1;
      while (!Stapel.empty()) {
        const POINT P = Stapel.back();
        Stapel.pop_back();
        ++Fleck.Flaeche;
        Fleck.Rahmen.left = std::min(Fleck.Rahmen.left, P.x);
        Fleck.Rahmen.top = std::min(Fleck.Rahmen.top, P.y);
        Fleck.Rahmen.right = std::max(Fleck.Rahmen.right, P.x + 1);
        Fleck.Rahmen.bottom = std::max(Fleck.Rahmen.bottom, P.y + 1);
        if (P.x == 0 || P.y == 0 || P.x == B - 1 || P.y == H - 1) Fleck.AmRand = true;
        const POINT Nachbarn[] = {{P.x + 1, P.y}, {P.x - 1, P.y}, {P.x, P.y + 1}, {P.x, P.y - 1}};
        for (const POINT N : Nachbarn) {
          if (N.x < 0 || N.y < 0 || N.x >= B || N.y >= H) continue;
          const auto I = static_cast<std::size_t>(N.y) * B + N.x;
          if (Gesehen[I] || !AGehoert(ABild.At(ABereich.left + N.x, ABereich.top + N.y))) continue;
          Gesehen[I] = 1;
          Stapel.push_back(N);
        }
      }
      OffsetRect(&Fleck.Rahmen, ABereich.left, ABereich.top);
      Liste.push_back(Fleck);
    }
  }
  return Liste;
}

struct GeleseneWuerfel {
  std::vector<RECT> Flaechen;  // each die's face, left to right
  std::vector<int> Augen;      // its pips
};

// The dice of a picture whose faces have AFlaeche: enclosed areas of that colour at least
// AKleinsteSeite wide and high and nearly square (a letter's hole is neither); each one's pips
// are the spots of other colours that lie wholly inside it.
inline GeleseneWuerfel WuerfelLesen(const Bildpunkte& ABild, std::uint32_t AFlaeche, int AKleinsteSeite = 24) {
  GeleseneWuerfel Ergebnis;
  const RECT Alles{0, 0, ABild.Breite, ABild.Hoehe};
  for (const Flecken& F : FleckenIn(ABild, Alles, [&](std::uint32_t P) { return P == AFlaeche; })) {
    const int B = F.Rahmen.right - F.Rahmen.left, H = F.Rahmen.bottom - F.Rahmen.top;
    if (F.AmRand || B < AKleinsteSeite || H < AKleinsteSeite || std::abs(B - H) > 2) continue;
    Ergebnis.Flaechen.push_back(F.Rahmen);
  }
  std::sort(Ergebnis.Flaechen.begin(), Ergebnis.Flaechen.end(),
            [](const RECT& A, const RECT& B) { return A.left < B.left; });
  for (const RECT& Flaeche : Ergebnis.Flaechen) {
    int Augen = 0;
    for (const Flecken& F : FleckenIn(ABild, Flaeche, [&](std::uint32_t P) { return P != AFlaeche; })) {
      if (!F.AmRand) ++Augen;
    }
    Ergebnis.Augen.push_back(Augen);
  }
  return Ergebnis;
}

}  // namespace testhilfen
