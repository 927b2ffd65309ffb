#pragma once
// What the statistics dialog shows, window-free so it is tested on the host: the face counts'
// texts in German number format, the chi-square test against equal chances, and the scale of
// the bars.
#include "utils/Geometrie.h"
#include "wuerfel/Wuerfel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace statistik {

using geometrie::Rechteck;
using geometrie::Skaliert;

using wuerfel::Augenzaehlung;
using wuerfel::Seiten;

// The regularised upper incomplete gamma function Q(a, x) = Γ(a, x) / Γ(a), for a > 0, x >= 0.
double ObereGammaRegularisiert(double a, double x);

// The chi-square statistic of the counts against equal chances; 0 without any count.
double ChiQuadrat(const Augenzaehlung& Anzahlen);
// The chance of a statistic at least this large with this many degrees of freedom.
double ChiQuadratP(double Chi, int Freiheitsgrade);

// Below this many dice the test says nothing worth showing.
constexpr std::uint64_t MindestWuerfelFuerTest = 30;
// A p-value below this is "auffällig".
constexpr double Signifikanz = 0.01;
// Below this a p-value is shown only as "p < 0,001".
constexpr double KleinstesGezeigtesP = 0.001;

// AWert with ANachkomma decimals, a decimal comma, rounded half away from zero, no grouping.
std::wstring Dezimal(double AWert, int ANachkomma);

// "p = ..." as the dialog shows AP, never on the other side of Signifikanz from AP itself: at or
// above it two decimals rounded half up (never below 0,01 then), below it three decimals rounded
// down (never 0,010 then), and below KleinstesGezeigtesP "p < 0,001".
std::wstring PText(double AP);

struct StatistikTexte {
  // With no roll yet only Leer is set, and the dialog shows just that.
  std::wstring Leer;
  std::wstring Wuerfe;
  std::wstring Wuerfel;
  std::array<std::wstring, Seiten> Anzahl;
  std::array<std::wstring, Seiten> Anteil;
  // The share of each face, 0 to 1, for the bars.
  std::array<double, Seiten> Anteile{};
  std::wstring Mittelwert;
  // Either the test's line and its verdict, or the note that there are too few dice (Urteil empty).
  std::wstring Test;
  std::wstring Urteil;
};

// AWuerfe rolls since the header, which showed the faces this often.
StatistikTexte StatistikBerechnen(std::uint32_t AWuerfe, const Augenzaehlung& AAnzahlen);

// What a screen reader says when the dialog opens: the texts it shows outside the table of faces,
// in its order, as one sentence; the table is there to be looked at, read aloud it is a list of
// eighteen numbers.
std::wstring StatistikAnsage(const StatistikTexte& ATexte);

// The share that a bar's full length stands for: at least a third, so the mark of one sixth
// sits in the middle while the dice behave, and more when a face runs ahead of that.
double BalkenSkala(const std::array<double, Seiten>& Anteile);
// Pixels of a bar (or of the mark) for AAnteil of ASkala over ABreite pixels, truncated.
int BalkenPixel(double AAnteil, double ASkala, int ABreite);

// The dialog's geometry from measured text, designed at 96 dpi (margin 10, row gap 4, column
// gap 8, gap between sections 10, bars 200 wide) and scaled to ADpi.
struct StatistikMasse {
  int Dpi = 96;
  int Zeile = 0;         // height of one line of text
  int Augen = 0;         // widths of the widest text of each table column
  int Anzahl = 0;
  int Anteil = 0;
  int Text = 0;          // width of the widest line outside the table
  int ButtonBreite = 0;
  int ButtonHoehe = 0;
  bool NurHinweis = false;  // no roll yet: one line and the button
  bool MitUrteil = true;    // the verdict's line; without a test there is none
};

struct StatistikLage {
  Rechteck Hinweis, Wuerfe, Wuerfel;
  std::array<Rechteck, Seiten> Augen, Anzahl, Anteil, Balken;
  Rechteck Mittelwert, Test, Urteil, Button;
  int ClientWidth = 0;
  int ClientHeight = 0;
};

StatistikLage StatistikAnordnen(const StatistikMasse& M);

}  // namespace statistik
