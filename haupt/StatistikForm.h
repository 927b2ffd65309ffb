#pragma once
// TStatistikForm: the modal dialog of Würfel, Statistik. Every text is a label (a real static
// control); only the bars are drawn, in system colours, with a mark at one sixth.
#include "haupt/Statistik.h"
#include "komponenten/Button.h"
#include "komponenten/Form.h"
#include "komponenten/Label.h"

class TStatistikForm : public TForm {
public:
  // AOwner's window owns the dialog; the texts are made once, from the log's counts.
  TStatistikForm(TComponent* AOwner, const haupt::LogModel& ALog);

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

  haupt::StatistikTexte FTexte;
  haupt::StatistikLage FLage;
  bool FEinrichten = false;
};
