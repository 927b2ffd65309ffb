#pragma once
// TStatistikForm: the modal dialog of Würfel, Statistik. Every text is a label (a real static
// control); only the bars are drawn, in system colours, with a mark at one sixth.
#include "statistik/Statistik.h"
#include "komponenten/Button.h"
#include "komponenten/Form.h"
#include "komponenten/Label.h"

class TStatistikForm : public TForm {
public:
  // AOwner's window owns the dialog; the texts are made once, from the log's counts: AWuerfe
  // rolls, which showed each face (index 0 for a one) as often as AAnzahlen says.
  TStatistikForm(TComponent* AOwner, std::uint32_t AWuerfe, const std::array<std::uint64_t, 6>& AAnzahlen);

  TLabel LabelHinweis{this};
  TLabel LabelWuerfe{this};
  TLabel LabelWuerfel{this};
  TLabel LabelAugen[6]{TLabel(this), TLabel(this), TLabel(this), TLabel(this), TLabel(this), TLabel(this)};
  TLabel LabelAnzahl[6]{TLabel(this), TLabel(this), TLabel(this), TLabel(this), TLabel(this), TLabel(this)};
  TLabel LabelAnteil[6]{TLabel(this), TLabel(this), TLabel(this), TLabel(this), TLabel(this), TLabel(this)};
  TLabel LabelMittelwert{this};
  TLabel LabelTest{this};
  TLabel LabelUrteil{this};
  TButton ButtonSchliessen{this};

  void SchalterEinrichten();

private:
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void WMPaint(TMessage& AMessage);

  statistik::StatistikTexte FTexte;
  statistik::StatistikLage FLage;
  bool FEinrichten = false;
};
