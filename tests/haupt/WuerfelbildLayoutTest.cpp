#include "haupt/WuerfelbildLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "testhilfen/GeometrieDruck.h"

namespace {

using haupt::Augenstelle;
using haupt::Rechteck;

// The faces as a player knows them, drawn on the 3 x 3 grid (column, row).
struct FaceCase {
  int Face;
  std::set<std::pair<int, int>> Stellen;
};

TEST(Wuerfelbild, EachFaceHasItsUsualPips) {
  const FaceCase Cases[] = {
      {1, {{1, 1}}},
      {2, {{2, 0}, {0, 2}}},
      {3, {{2, 0}, {1, 1}, {0, 2}}},
      {4, {{0, 0}, {2, 0}, {0, 2}, {2, 2}}},
      {5, {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}}},
      {6, {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}},
      {0, {}},
      {7, {}},
  };
  for (const FaceCase& C : Cases) {
    const haupt::Augenbild Bild = haupt::Augen(C.Face);
    std::set<std::pair<int, int>> Ist;
    for (int i = 0; i < Bild.Anzahl; ++i) Ist.insert({Bild.Stellen[i].Spalte, Bild.Stellen[i].Reihe});
    EXPECT_EQ(Bild.Anzahl, static_cast<int>(C.Stellen.size())) << "face " << C.Face;
    EXPECT_EQ(Ist, C.Stellen) << "face " << C.Face;
  }
}

bool Ueberlappen(const Rechteck& A, const Rechteck& B) {
  return A.Left < B.Left + B.Width && B.Left < A.Left + A.Width && A.Top < B.Top + B.Height &&
         B.Top < A.Top + A.Height;
}

bool Innerhalb(const Rechteck& Innen, const Rechteck& Aussen) {
  return Innen.Left >= Aussen.Left && Innen.Top >= Aussen.Top && Innen.Left + Innen.Width <= Aussen.Left + Aussen.Width &&
         Innen.Top + Innen.Height <= Aussen.Top + Aussen.Height;
}

// Every corner of the pip's square lies within the face left inside the outline where the die's
// corners are rounded: a point near a corner is measured from that corner's arc centre.
bool InnerhalbDerEcken(const Rechteck& AAuge, const Rechteck& ADie) {
  const int Radius = haupt::BildEckenradius(ADie.Width);
  const int Innen = Radius - haupt::BildRandstaerke(ADie.Width);
  for (const int X : {AAuge.Left, AAuge.Left + AAuge.Width}) {
    for (const int Y : {AAuge.Top, AAuge.Top + AAuge.Height}) {
      const int Cx = std::clamp(X, ADie.Left + Radius, ADie.Left + ADie.Width - Radius);
      const int Cy = std::clamp(Y, ADie.Top + Radius, ADie.Top + ADie.Height - Radius);
      if ((X - Cx) * (X - Cx) + (Y - Cy) * (Y - Cy) > Innen * Innen) return false;
    }
  }
  return true;
}

// Pips lie inside their die, clear of its outline and rounded corners, and apart from each
// other, from the smallest die the picture draws to a projector's.
TEST(Wuerfelbild, PipsLieInsideTheFaceAndApart) {
  for (const int Seite : {haupt::BildKleinsteSeite, 13, 24, 61, 100, 333, 1000}) {
    const Rechteck Die{7, 11, Seite, Seite};
    const int Rand = haupt::BildRandstaerke(Seite);
    const Rechteck Flaeche{Die.Left + Rand, Die.Top + Rand, Seite - 2 * Rand, Seite - 2 * Rand};
    for (int Face = 1; Face <= 6; ++Face) {
      const auto Augen = haupt::AugenRechtecke(Die, Face);
      for (int i = 0; i < Face; ++i) {
        EXPECT_TRUE(Innerhalb(Augen[i], Flaeche)) << "side " << Seite << ", face " << Face << ", pip " << i;
        EXPECT_TRUE(InnerhalbDerEcken(Augen[i], Die)) << "side " << Seite << ", face " << Face << ", pip " << i;
        EXPECT_GT(Augen[i].Width, 0);
        for (int j = 0; j < i; ++j) {
          // A pixel between two pips, so that they are seen apart.
          const Rechteck Breiter{Augen[i].Left - 1, Augen[i].Top - 1, Augen[i].Width + 2, Augen[i].Height + 2};
          EXPECT_FALSE(Ueberlappen(Breiter, Augen[j])) << "side " << Seite << ", face " << Face << ", pips " << j << ", " << i;
        }
      }
    }
  }
}

struct LageCase {
  int Anzahl, Breite, Hoehe, Zeile, Dpi;
  int Seite;  // worked by hand
};

// The squares fit inside the margin, do not overlap, are equal, stand in one row, and the
// block of row and line is centred both ways (within the pixel that halving loses).
TEST(Wuerfelbild, DiceSquaresFitAreEqualAndCentred) {
  const LageCase Cases[] = {
      // width-bound: (w - 32) * 5 / (6n - 1); height-bound: h - 32 - 8 - line
      {1, 400, 300, 20, 96, 240},    {2, 400, 300, 20, 96, 167},   {3, 400, 300, 20, 96, 108},
      {4, 400, 300, 20, 96, 80},     {5, 400, 300, 20, 96, 63},    {5, 1920, 1080, 77, 96, 325},
      {1, 1920, 1080, 77, 96, 963},  {3, 1000, 200, 20, 96, 140},  {5, 600, 400, 30, 144, 95},
      {5, 3840, 2160, 154, 192, 651}, {2, 60, 60, 20, 96, 0},       {5, 10, 500, 20, 96, 0},
      {5, 100, 500, 20, 96, 0},  // 11 pixels: too small to show pips apart
  };
  for (const LageCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Anzahl << " dice in " << C.Breite << " x " << C.Hoehe << " at " << C.Dpi);
    const haupt::BildLage L = haupt::BildBerechnen(C.Anzahl, C.Breite, C.Hoehe, C.Zeile, C.Dpi);
    ASSERT_EQ(L.Anzahl, C.Seite > 0 ? C.Anzahl : 0);
    const int Rand = haupt::Skaliert(haupt::BildRand, C.Dpi);
    const Rechteck Innen{Rand, Rand, C.Breite - 2 * Rand, C.Hoehe - 2 * Rand};
    for (int i = 0; i < L.Anzahl; ++i) {
      EXPECT_EQ(L.Wuerfel[i].Width, C.Seite);
      EXPECT_EQ(L.Wuerfel[i].Height, C.Seite);
      EXPECT_EQ(L.Wuerfel[i].Top, L.Wuerfel[0].Top);
      EXPECT_TRUE(Innerhalb(L.Wuerfel[i], Innen)) << "die " << i;
      if (i > 0) {
        EXPECT_FALSE(Ueberlappen(L.Wuerfel[i - 1], L.Wuerfel[i])) << "dice " << i - 1 << ", " << i;
        EXPECT_GT(L.Wuerfel[i].Left, L.Wuerfel[i - 1].Left);
      }
    }
    EXPECT_EQ(L.Zeile.Height, C.Zeile);
    // The line is centred across the whole client, not only across the margin or the dice.
    EXPECT_EQ(L.Zeile.Left, 0);
    EXPECT_EQ(L.Zeile.Width, C.Breite);
    if (L.Anzahl > 0) {
      const Rechteck& Erster = L.Wuerfel[0];
      const Rechteck& Letzter = L.Wuerfel[L.Anzahl - 1];
      EXPECT_LE(std::abs(Erster.Left - (C.Breite - (Letzter.Left + Letzter.Width))), 1) << "centred across";
      EXPECT_LE(std::abs(Erster.Top - (C.Hoehe - (L.Zeile.Top + L.Zeile.Height))), 1) << "centred down";
      EXPECT_GT(L.Zeile.Top, Erster.Top + Erster.Height) << "the line beneath the dice";
      EXPECT_LE(L.Zeile.Top + L.Zeile.Height, C.Hoehe - Rand);
    } else {
      EXPECT_LE(std::abs(L.Zeile.Top - (C.Hoehe - L.Zeile.Top - L.Zeile.Height)), 1) << "the line alone centred";
    }
  }
}

TEST(Wuerfelbild, TheLineSaysTheRollAndItsSum) {
  const int Fuenf[] = {6, 1, 3, 3, 5};
  EXPECT_EQ(haupt::BildZeile(12, Fuenf, 5), L"Wurf 12, Summe 18");
  const int Einer[] = {4};
  EXPECT_EQ(haupt::BildZeile(3, Einer, 1), L"Wurf 3");
  const int Zwei[] = {6, 6};
  EXPECT_EQ(haupt::BildZeile(1, Zwei, 2), L"Wurf 1, Summe 12");
}

// The line stands out from every background: dark on light ones, light on dark ones; the faces
// stay white with dark pips whatever the background.
TEST(Wuerfelbild, ColoursFollowTheBackground) {
  const auto Weiss = RGBColor(255, 255, 255);
  EXPECT_NE(haupt::BildFarbenFuer(Weiss).Schrift, Weiss);
  EXPECT_NE(haupt::BildFarbenFuer(clBlack).Schrift, clBlack);
  EXPECT_EQ(haupt::BildFarbenFuer(RGBColor(255, 255, 0)).Schrift, haupt::BildFarbenFuer(Weiss).Schrift);
  EXPECT_EQ(haupt::BildFarbenFuer(RGBColor(0, 0, 128)).Schrift, Weiss);
  // The threshold itself: a brightness of exactly 128 counts as light, 127 as dark, with the
  // weighted sum's fraction cut off (219 green gives 128.553, 218 gives 127.966).
  struct SchwelleCase {
    TColor Hintergrund;
    TColor Schrift;
  };
  const SchwelleCase Schwelle[] = {
      {RGBColor(128, 128, 128), clBlack}, {RGBColor(127, 127, 127), Weiss},
      {RGBColor(0, 219, 0), clBlack},     {RGBColor(0, 218, 0), Weiss},
  };
  for (const SchwelleCase& C : Schwelle) {
    EXPECT_EQ(haupt::BildFarbenFuer(C.Hintergrund).Schrift, C.Schrift) << std::hex << C.Hintergrund;
  }
  for (const TColor Farbe : {Weiss, clBlack, RGBColor(0, 128, 0)}) {
    EXPECT_EQ(haupt::BildFarbenFuer(Farbe).Flaeche, Weiss);
    EXPECT_EQ(haupt::BildFarbenFuer(Farbe).Hintergrund, Farbe);
    EXPECT_LT(haupt::BildFarbenFuer(Farbe).Augen & 0xFF, 0x40u);
  }
}

}  // namespace
