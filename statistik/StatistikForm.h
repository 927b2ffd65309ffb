#pragma once
// TStatistikForm: the modal dialog of Würfel, Statistik. Every text is a label (a real static
// control); only the bars are drawn, in system colours, with a mark at one sixth.
#include "statistik/Statistik.h"
#include "komponenten/Button.h"
#include "komponenten/Form.h"
#include "komponenten/Label.h"
#include "komponenten/LiveRegion.h"

#include <array>
#include <utility>

class TStatistikForm : public TForm {
  // A label for each face, all owned by AOwner, made in order (the component and tab order).
  static std::array<TLabel, statistik::Seiten> Zeilenbeschriftungen(TComponent* AOwner) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<TLabel, statistik::Seiten>{((void)I, TLabel(AOwner))...};
    }(std::make_index_sequence<statistik::Seiten>());
  }

public:
  // AOwner's window owns the dialog; the texts are made once, from the log's counts: AWuerfe
  // rolls, which showed each face (index 0 for a one) as often as AAnzahlen says.
  TStatistikForm(TComponent* AOwner, std::uint32_t AWuerfe, const statistik::Augenzaehlung& AAnzahlen);

  TLabel LabelHinweis{this};
  TLabel LabelWuerfe{this};
  TLabel LabelWuerfel{this};
  // One row per face: the face, its count, its share.
  std::array<TLabel, statistik::Seiten> LabelAugen = Zeilenbeschriftungen(this);
  std::array<TLabel, statistik::Seiten> LabelAnzahl = Zeilenbeschriftungen(this);
  std::array<TLabel, statistik::Seiten> LabelAnteil = Zeilenbeschriftungen(this);
  TLabel LabelMittelwert{this};
  TLabel LabelTest{this};
  TLabel LabelUrteil{this};
  TButton ButtonSchliessen{this};
  // The figures spoken once as the dialog opens: a reader takes announcements only from the
  // window in front, and the focus stays on the button.
  TLiveRegion Ansage1{this};

  void SchalterEinrichten();

private:
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void WMPaint(TMessage& AMessage);
  void WMAnsagen(TMessage& AMessage);

  statistik::StatistikTexte FTexte;
  statistik::StatistikLage FLage;
  bool FEinrichten = false;
};
