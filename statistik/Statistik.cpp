/*
 * Turns the counts of the faces into the dialog's texts, a chi-square p-value, bar lengths and
 * rectangles; nothing is kept between calls. StatistikBerechnen leads: it sums the counts, words
 * them through Bruch and Dezimal, and with enough dice passes ChiQuadrat's result through
 * ChiQuadratP to PText. StatistikAnsage then joins the finished texts. For the drawing,
 * BalkenSkala has to run before BalkenPixel, which needs its scale, while StatistikAnordnen works
 * from measured sizes alone.
 */
#include "statistik/Statistik.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

namespace statistik {

namespace {

// Q(a, x) = 1 - P(a, x) with P from its power series; converges fast for x < a + 1.
double ObereGammaAusReihe(double a, double x, double LogVorfaktor) {
  double Summand = 1.0 / a;
  double Summe = Summand;
  for (int n = 1; n < 10000; ++n) {
    Summand *= x / (a + n);
    Summe += Summand;
    // A term this small, relative to the sum, is below what a double can resolve, so further terms
    // would change nothing.
    if (std::fabs(Summand) < std::fabs(Summe) * 1e-17) break;
  }
  return std::clamp(1.0 - Summe * std::exp(LogVorfaktor), 0.0, 1.0);
}

// Q(a, x) from its continued fraction (modified Lentz); converges fast for x >= a + 1, where
// 1 - P would lose every digit to cancellation.
double ObereGammaAusKettenbruch(double a, double x, double LogVorfaktor) {
  // Stands in for a zero denominator in c and d, so that neither division below can blow up.
  constexpr double Winzig = 1e-300;
  double b = x + 1.0 - a;
  double c = 1.0 / Winzig;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < 10000; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < Winzig) d = Winzig;
    c = b + an / c;
    if (std::fabs(c) < Winzig) c = Winzig;
    d = 1.0 / d;
    const double Schritt = d * c;
    h *= Schritt;
    if (std::fabs(Schritt - 1.0) < 1e-16) break;
  }
  return std::clamp(std::exp(LogVorfaktor) * h, 0.0, 1.0);
}

// ANenner > 0. The quotient AZaehler / ANenner rounded half up to ADezimalen decimals, exact in
// integers: a share of 1/16 is 6,3 %, not whatever 0.0625 * 1000 happens to round to.
std::wstring Bruch(std::uint64_t AZaehler, std::uint64_t ANenner, int ADezimalen) {
  std::uint64_t Faktor = 1;
  for (int i = 0; i < ADezimalen; ++i) Faktor *= 10;
  // Adding half the denominator before the division rounds half up: 100 / 16 to one decimal is (2
  // * 100 * 10 + 16) / 32 = 63, shown as 6,3.
  const std::uint64_t Gerundet = (2 * AZaehler * Faktor + ANenner) / (2 * ANenner);
  std::wstring Text = std::to_wstring(Gerundet / Faktor);
  if (ADezimalen > 0) {
    std::wstring Rest = std::to_wstring(Gerundet % Faktor);
    // The remainder loses its leading zeros as a number: 1 / 20 to two decimals leaves 5, padded
    // to 0,05. It is below Faktor, so it has at most ADezimalen digits and the subtraction cannot
    // wrap.
    Text += L',' + std::wstring(static_cast<std::size_t>(ADezimalen) - Rest.size(), L'0') + Rest;
  }
  return Text;
}

}  // namespace

double ObereGammaRegularisiert(double a, double x) {
  assert(a > 0.0 && x >= 0.0);
  // Answered here because log(0) is minus infinity.
  if (x == 0.0) return 1.0;
  // Kept as a logarithm because the power and the gamma function could each overflow for a large
  // a, though their quotient is small.
  const double LogVorfaktor = a * std::log(x) - x - std::lgamma(a);
  return x < a + 1.0 ? ObereGammaAusReihe(a, x, LogVorfaktor) : ObereGammaAusKettenbruch(a, x, LogVorfaktor);
}

double ChiQuadrat(const Augenzaehlung& Anzahlen) {
  const double Summe = static_cast<double>(std::accumulate(Anzahlen.begin(), Anzahlen.end(), std::uint64_t{0}));
  if (Summe == 0.0) return 0.0;
  // With 30 dice each face is expected 5 times; counts of 10, 4, 4, 4, 4, 4 give 25 / 5 + 5 * (1 /
  // 5) = 6.
  const double Erwartet = Summe / Seiten;
  double Chi = 0.0;
  for (const std::uint64_t Anzahl : Anzahlen) {
    const double Abweichung = static_cast<double>(Anzahl) - Erwartet;
    Chi += Abweichung * Abweichung / Erwartet;
  }
  return Chi;
}

double ChiQuadratP(double Chi, int Freiheitsgrade) {
  return ObereGammaRegularisiert(Freiheitsgrade / 2.0, std::max(Chi, 0.0) / 2.0);
}

std::wstring Dezimal(double AWert, int ANachkomma) {
  double Faktor = 1.0;
  for (int i = 0; i < ANachkomma; ++i) Faktor *= 10.0;
  // The magnitude is rounded and the sign added afterwards, so -0.004 to two decimals becomes 0,00
  // without a minus.
  const long long Gerundet = std::llround(std::fabs(AWert) * Faktor);
  const std::wstring Betrag = Bruch(static_cast<std::uint64_t>(Gerundet), static_cast<std::uint64_t>(Faktor), ANachkomma);
  return (AWert < 0.0 && Gerundet != 0 ? L"-" : L"") + Betrag;
}

std::wstring PText(double AP) {
  if (AP >= Signifikanz) return L"p = " + Dezimal(AP, 2);
  if (AP < KleinstesGezeigtesP) return L"p < " + Dezimal(KleinstesGezeigtesP, 3);
  // Truncated, and at most one thousandth below the line, even for the last double below it.
  const auto Grenze = static_cast<std::uint64_t>(std::llround(Signifikanz * 1000.0));
  // The product can round up to 10 for a value just under 0.01; the minimum holds it at 9, shown
  // as 0,009.
  const auto Tausendstel = std::min(static_cast<std::uint64_t>(AP * 1000.0), Grenze - 1);
  return L"p = " + Bruch(Tausendstel, 1000, 3);
}

StatistikTexte StatistikBerechnen(std::uint32_t AWuerfe, const Augenzaehlung& AAnzahlen) {
  StatistikTexte T;
  const std::uint64_t Wuerfel = std::accumulate(AAnzahlen.begin(), AAnzahlen.end(), std::uint64_t{0});
  // Every share and the mean below divide by Wuerfel, so zero has to leave here.
  if (AWuerfe == 0 || Wuerfel == 0) {
    T.Leer = L"Noch keine Würfe.";
    return T;
  }
  T.Wuerfe = L"Würfe: " + std::to_wstring(AWuerfe);
  T.Wuerfel = L"Würfel: " + std::to_wstring(Wuerfel);
  std::uint64_t Augensumme = 0;
  for (std::size_t i = 0; i < Seiten; ++i) {
    const std::uint64_t Anzahl = AAnzahlen[i];
    T.Anzahl[i] = std::to_wstring(Anzahl);
    // Each share is rounded by itself, so the column need not add up to 100: six equal faces show
    // 16,7 % each.
    T.Anteil[i] = Bruch(Anzahl * 100, Wuerfel, 1) + L" %";
    T.Anteile[i] = static_cast<double>(Anzahl) / static_cast<double>(Wuerfel);
    Augensumme += Anzahl * (i + 1);
  }
  // Expected: the mean of the faces 1 to Seiten.
  T.Mittelwert = L"Mittelwert: " + Bruch(Augensumme, Wuerfel, 2) + L" (erwartet " + Bruch(Seiten + 1, 2, 2) + L")";
  if (Wuerfel < MindestWuerfelFuerTest) {
    T.Test = L"Für einen Test sind es noch zu wenige Würfel.";
    return T;
  }
  const double Chi = ChiQuadrat(AAnzahlen);
  // The counts have a fixed total, so one fewer than the number of faces can vary freely.
  const double P = ChiQuadratP(Chi, static_cast<int>(Seiten) - 1);
  T.Test = L"Chi-Quadrat: " + Dezimal(Chi, 2) + L"; " + PText(P);
  // Judged by P itself, not by its rounded text.
  T.Urteil = P >= Signifikanz ? L"unauffällig" : L"auffällig";
  return T;
}

std::wstring StatistikAnsage(const StatistikTexte& ATexte) {
  std::wstring Satz;
  for (const std::wstring* Text : {&ATexte.Leer, &ATexte.Wuerfe, &ATexte.Wuerfel, &ATexte.Mittelwert, &ATexte.Test,
                                   &ATexte.Urteil}) {
    if (Text->empty()) continue;
    if (!Satz.empty()) Satz += L"; ";
    Satz += *Text;
  }
  return Satz;
}

double BalkenSkala(const std::array<double, Seiten>& Anteile) {
  return std::max(1.0 / 3.0, *std::max_element(Anteile.begin(), Anteile.end()));
}

int BalkenPixel(double AAnteil, double ASkala, int ABreite) {
  // Also keeps the clamp's upper bound from falling below its lower one.
  if (ASkala <= 0.0 || ABreite <= 0) return 0;
  return std::clamp(static_cast<int>(AAnteil / ASkala * ABreite), 0, ABreite);
}

StatistikLage StatistikAnordnen(const StatistikMasse& M) {
  const int Rand = Skaliert(10, M.Dpi);
  const int Zeilenabstand = Skaliert(4, M.Dpi);
  const int Spaltenabstand = Skaliert(8, M.Dpi);
  const int Absatz = Skaliert(10, M.Dpi);
  const int Balkenbreite = Skaliert(200, M.Dpi);
  StatistikLage L;
  int Inhalt = std::max(M.Text, M.ButtonBreite);
  int y = Rand;
  if (M.NurHinweis) {
    L.Hinweis = {Rand, y, M.Text, M.Zeile};
    y += M.Zeile;
  } else {
    const int xAnzahl = Rand + M.Augen + Spaltenabstand;
    const int xAnteil = xAnzahl + M.Anzahl + Spaltenabstand;
    const int xBalken = xAnteil + M.Anteil + Spaltenabstand;
    // xBalken already includes the left margin, which Inhalt must not contain.
    Inhalt = std::max(Inhalt, xBalken + Balkenbreite - Rand);
    L.Wuerfe = {Rand, y, Inhalt, M.Zeile};
    y += M.Zeile + Zeilenabstand;
    L.Wuerfel = {Rand, y, Inhalt, M.Zeile};
    y += M.Zeile + Absatz;
    for (std::size_t i = 0; i < Seiten; ++i) {
      L.Augen[i] = {Rand, y, M.Augen, M.Zeile};
      L.Anzahl[i] = {xAnzahl, y, M.Anzahl, M.Zeile};
      L.Anteil[i] = {xAnteil, y, M.Anteil, M.Zeile};
      L.Balken[i] = {xBalken, y, Balkenbreite, M.Zeile};
      y += M.Zeile + (i + 1 < Seiten ? Zeilenabstand : Absatz);
    }
    L.Mittelwert = {Rand, y, Inhalt, M.Zeile};
    y += M.Zeile + Zeilenabstand;
    L.Test = {Rand, y, Inhalt, M.Zeile};
    y += M.Zeile;
    if (M.MitUrteil) {
      y += Zeilenabstand;
      L.Urteil = {Rand, y, Inhalt, M.Zeile};
      y += M.Zeile;
    }
  }
  y += Absatz;
  // Flush with the content's right edge. Inhalt is at least ButtonBreite, so the button cannot
  // reach into the left margin.
  L.Button = {Rand + Inhalt - M.ButtonBreite, y, M.ButtonBreite, M.ButtonHoehe};
  L.ClientWidth = Rand + Inhalt + Rand;
  L.ClientHeight = y + M.ButtonHoehe + Rand;
  return L;
}

}  // namespace statistik
