#include "statistik/StatistikForm.h"

#include "komponenten/Handles.h"
#include "komponenten/Messen.h"
#include "komponenten/Naht.h"

#include <algorithm>

namespace {

// The system's message font (with the user's larger text or another face), read at the system
// DPI and kept as that pixel height: drawn at the system DPI exactly as the system's own
// dialogs draw it, at another monitor's DPI scaled from it.
void DialogSchriftSetzen(TFont& AFont) {
  NONCLIENTMETRICSW Metriken{};
  Metriken.cbSize = sizeof Metriken;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metriken, &Metriken, 0)) return;
  // A test sets the message font here, as a user's text size would.
  DADOMAT_NAHT("Statistik.Meldungsschrift", &Metriken.lfMessageFont);
  const UniqueScreenDc Bildschirm(GetDC(nullptr));
  const int SystemDpi = Bildschirm ? GetDeviceCaps(Bildschirm.get(), LOGPIXELSY) : 96;
  AFont.SetLogFont(Metriken.lfMessageFont, SystemDpi > 0 ? SystemDpi : 96);
  AFont.SetColor(clBtnText);
}

void Setzen(TLabel& ALabel, const statistik::Rechteck& R) { ALabel.SetBounds(R.Left, R.Top, R.Width, R.Height); }

// BeginPaint and its EndPaint, on every way out.
struct Malen {
  explicit Malen(HWND AFenster) : Fenster(AFenster), Dc(BeginPaint(AFenster, &Daten)) {}
  ~Malen() { EndPaint(Fenster, &Daten); }
  Malen(const Malen&) = delete;
  Malen& operator=(const Malen&) = delete;
  HWND Fenster;
  PAINTSTRUCT Daten{};
  HDC Dc;
};

// Posted by FormShow, which runs before the window is shown and active.
constexpr UINT WM_ANSAGEN = WM_APP + 1;

void FlaecheFuellen(HDC ADc, const RECT& ARechteck, int AFarbe) { FillRect(ADc, &ARechteck, GetSysColorBrush(AFarbe)); }

}  // namespace

TStatistikForm::TStatistikForm(TComponent* AOwner, std::uint32_t AWuerfe, const statistik::Augenzaehlung& AAnzahlen)
    : TForm(AOwner, TFormBorderStyle::bsDialog), FTexte(statistik::StatistikBerechnen(AWuerfe, AAnzahlen)) {
  Name = L"StatistikForm";
  Position = TPosition::poMainFormCenter;
  SetCaption(L"Statistik");
  DialogSchriftSetzen(Font);
  OnShow = {this, &TStatistikForm::FormShow};
  OnResize = {this, &TStatistikForm::FormResize};
  AddMessageHandler(WM_PAINT, {this, &TStatistikForm::WMPaint});
  AddMessageHandler(WM_ANSAGEN, {this, &TStatistikForm::WMAnsagen});

  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* Control = dynamic_cast<TControl*>(Components(i))) Control->Font.Assign(Font);
  }
  const bool Leer = !FTexte.Leer.empty();
  LabelHinweis.SetCaption(FTexte.Leer);
  LabelWuerfe.SetCaption(FTexte.Wuerfe);
  LabelWuerfel.SetCaption(FTexte.Wuerfel);
  for (std::size_t i = 0; i < statistik::Seiten; ++i) {
    LabelAugen[i].SetCaption(std::to_wstring(i + 1));
    LabelAnzahl[i].SetCaption(FTexte.Anzahl[i]);
    LabelAnzahl[i].SetRightAligned(true);
    LabelAnteil[i].SetCaption(FTexte.Anteil[i]);
    LabelAnteil[i].SetRightAligned(true);
  }
  LabelMittelwert.SetCaption(FTexte.Mittelwert);
  LabelTest.SetCaption(FTexte.Test);
  LabelUrteil.SetCaption(FTexte.Urteil);
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* Label = dynamic_cast<TLabel*>(Components(i))) {
      Label->SetVisible(Label == &LabelHinweis ? Leer : !Leer && !Label->Caption().empty());
    }
  }

  ButtonSchliessen.SetCaption(L"Schließen");
  ButtonSchliessen.SetDefault(true);
  ButtonSchliessen.Cancel = true;
  ButtonSchliessen.ModalResult = mrOk;
  // In the top margin's corner, drawn as the dialog's background.
  Ansage1.SetBounds(0, 0, 1, 1);
  SetActiveControl(&ButtonSchliessen);
}

// Sizes come from the texts measured in the dialog font at the window's DPI; the layout is
// run again when the DPI changes under the open dialog.
void TStatistikForm::SchalterEinrichten() {
  if (FEinrichten) return;
  FEinrichten = true;
  struct Ende {
    bool& Flag;
    ~Ende() { Flag = false; }
  } Fertig{FEinrichten};

  const int Dpi = this->Dpi();
  auto Breite = [&](const std::wstring& AText) { return AText.empty() ? 0 : TextWidthForFont(Font, AText, Dpi); };
  statistik::StatistikMasse M;
  M.Dpi = Dpi;
  M.Zeile = ControlHeightForFont(Font, &LabelWuerfe, Dpi);
  for (std::size_t i = 0; i < statistik::Seiten; ++i) {
    M.Augen = std::max(M.Augen, Breite(LabelAugen[i].Caption()));
    M.Anzahl = std::max(M.Anzahl, Breite(FTexte.Anzahl[i]));
    M.Anteil = std::max(M.Anteil, Breite(FTexte.Anteil[i]));
  }
  for (const std::wstring* Text : {&FTexte.Leer, &FTexte.Wuerfe, &FTexte.Wuerfel, &FTexte.Mittelwert, &FTexte.Test,
                                   &FTexte.Urteil}) {
    M.Text = std::max(M.Text, Breite(*Text));
  }
  M.ButtonHoehe = ControlHeightForFont(ButtonSchliessen.Font, &ButtonSchliessen, Dpi);
  M.ButtonBreite = std::max(Breite(ButtonSchliessen.Caption() + L"MM"), statistik::Skaliert(75, Dpi));
  M.NurHinweis = !FTexte.Leer.empty();
  M.MitUrteil = !FTexte.Urteil.empty();
  FLage = statistik::StatistikAnordnen(M);

  Setzen(LabelHinweis, FLage.Hinweis);
  Setzen(LabelWuerfe, FLage.Wuerfe);
  Setzen(LabelWuerfel, FLage.Wuerfel);
  for (std::size_t i = 0; i < statistik::Seiten; ++i) {
    Setzen(LabelAugen[i], FLage.Augen[i]);
    Setzen(LabelAnzahl[i], FLage.Anzahl[i]);
    Setzen(LabelAnteil[i], FLage.Anteil[i]);
  }
  Setzen(LabelMittelwert, FLage.Mittelwert);
  Setzen(LabelTest, FLage.Test);
  Setzen(LabelUrteil, FLage.Urteil);
  ButtonSchliessen.SetBounds(FLage.Button.Left, FLage.Button.Top, FLage.Button.Width, FLage.Button.Height);
  SetClientSize(FLage.ClientWidth, FLage.ClientHeight);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TStatistikForm::FormShow(TObject*) {
  SchalterEinrichten();
  PostMessageW(Handle(), WM_ANSAGEN, 0, 0);
}

void TStatistikForm::WMAnsagen(TMessage&) { Ansage1.Announce(statistik::StatistikAnsage(FTexte)); }

void TStatistikForm::FormResize(TObject*) {
  if (Visible()) SchalterEinrichten();
}

// Each bar: a frame in the window text colour around the window colour, the share filled in
// the highlight colour, and a mark at one sixth reaching above and below the bar.
void TStatistikForm::WMPaint(TMessage&) {
  const Malen Paint(Handle());
  const HDC Dc = Paint.Dc;
  if (FTexte.Leer.empty()) {
    const int Dpi = this->Dpi();
    const int Rand = std::max(1, statistik::Skaliert(1, Dpi));
    const int Einzug = statistik::Skaliert(3, Dpi);
    const double Skala = statistik::BalkenSkala(FTexte.Anteile);
    for (std::size_t i = 0; i < statistik::Seiten; ++i) {
      const statistik::Rechteck& B = FLage.Balken[i];
      const RECT Aussen{B.Left, B.Top + Einzug, B.Left + B.Width, B.Top + B.Height - Einzug};
      FlaecheFuellen(Dc, Aussen, COLOR_WINDOWTEXT);
      const RECT Innen{Aussen.left + Rand, Aussen.top + Rand, Aussen.right - Rand, Aussen.bottom - Rand};
      FlaecheFuellen(Dc, Innen, COLOR_WINDOW);
      const int Innenbreite = static_cast<int>(Innen.right - Innen.left);
      const RECT Anteil{Innen.left, Innen.top, Innen.left + statistik::BalkenPixel(FTexte.Anteile[i], Skala, Innenbreite),
                        Innen.bottom};
      FlaecheFuellen(Dc, Anteil, COLOR_HIGHLIGHT);
      const int x = static_cast<int>(Innen.left) + statistik::BalkenPixel(1.0 / statistik::Seiten, Skala, Innenbreite);
      const RECT Marke{x - Rand, B.Top, x + Rand, B.Top + B.Height};
      FlaecheFuellen(Dc, Marke, COLOR_WINDOWTEXT);
    }
  }
}
