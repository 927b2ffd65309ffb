#pragma once
// TForm1, the main window: five roll buttons, the result log, the status bar, the menus and the
// roll sound. Members are declared in the order of the form definition, which is also the
// component, tab and z-order.
#include "haupt/AnsichtRegistry.h"
#include "haupt/AnsichtVorab.h"
#include "haupt/Wuerfelbild.h"
#include "wuerfel/Wuerfel.h"
#include "komponenten/Button.h"
#include "komponenten/FontDialog.h"
#include "komponenten/Form.h"
#include "komponenten/Label.h"
#include "komponenten/LiveRegion.h"
#include "komponenten/MediaPlayer.h"
#include "komponenten/Menu.h"
#include "komponenten/RichEdit.h"
#include "komponenten/StatusBar.h"

#include <array>
#include <memory>
#include <string>

class THintergrundForm;

class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* AOwner);

  TStatusBar StatusBar1{this};
  TButton Button1{this};
  TButton Button2{this};
  TButton Button3{this};
  TButton Button4{this};
  TButton Button5{this};
  TMediaPlayer MediaPlayer1{this};
  // Directly before the result area in z-order, since screen readers name an edit by the
  // static text before it; hidden, so the layout stays as it is.
  TLabel Memo1Beschriftung{this};
  TRichEdit Memo1{this};
  // Speaks each result without taking the focus from the result area.
  TLiveRegion Ansage1{this};
  TMainMenu MainMenu1{this};
  TMenuItem MenuDatei{this};
  TMenuItem MenuDateiNeu{this};
  TMenuItem MenuDateiSpeichern{this};
  TMenuItem MenuDateiBeenden{this};
  TMenuItem MenuWuerfel{this};
  TMenuItem MenuWuerfel1Wuerfel{this};
  TMenuItem MenuWuerfel2Wuerfel{this};
  TMenuItem MenuWuerfel3Wuerfel{this};
  TMenuItem MenuWuerfel4Wuerfel{this};
  TMenuItem MenuWuerfel5Wuerfel{this};
  TMenuItem MenuWuerfelNochmals{this};
  TMenuItem MenuWuerfelTrenner{this};
  TMenuItem MenuWuerfelStatistik{this};
  TMenuItem MenuWuerfelAnsagen{this};
  TMenuItem MenuWuerfelBild{this};
  TMenuItem MenuAns{this};
  TMenuItem MenuAnsSchriftart{this};
  TMenuItem MenuAnsHintergrund{this};
  TMenuItem MenuHilfe{this};
  TMenuItem MenuHilfeInfo{this};
  TMenuItem MenuHilfeHomepage{this};
  TMenuItem MenuHilfeUpdate{this};
  TMenuItem MenuHilfeHistory{this};
  TMenuItem MenuHilfeMail{this};
  TMenuItem MenuHilfeSpenden{this};
  TFontDialog FontDialog1{this};
  TPopupMenu PopupMenu1{this};
  TMenuItem PuAllesMarkieren{this};
  TMenuItem PuKopieren{this};

  bool IsClosing = false;
  TWinControl* MerkActiveControl = nullptr;
  int WuerfelNr = 0;

  int HintergrundNr() const;
  void SetHintergrundNr(int AValue);
  // Write-only: appends a result line and puts the caret at its start.
  void SetMemotext(const std::wstring& AValue);

  void FensterEinrichten();
  void SchalterEinrichten();
  using TForm::SetActiveControl;
  void SetActiveControl();
  void SchriftartZuweisen();
  void RegistryLadenSpeichern(bool LadenS);
  // Applies a load's values (haupt::AnsichtLesen) as the load does, and shows its error.
  void AnsichtAnwenden(const haupt::AnsichtGelesen& AGelesen);
  // What the start read ahead on a thread of its own (program block); the first showing applies
  // it instead of reading, once.
  std::unique_ptr<TAnsichtVorab> AnsichtVorab;

  void WMProgramClose(TMessage& AMessage);
  void WMProgramSetFocus(TMessage& AMessage);
  void WMGetMinMaxInfo(TMessage& AMessage);
  // A switch of the high-contrast mode or of the system colours, taken at once.
  void WMSettingChange(TMessage& AMessage);
  void WMSysColorChange(TMessage& AMessage);

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormCanResize(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
  void FormDpiChanged(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Memo1KeyPress(TObject* Sender, wchar_t& Key);
  void MenuDateiNeuClick(TObject* Sender);
  void MenuDateiSpeichernClick(TObject* Sender);
  void MenuDateiBeendenClick(TObject* Sender);
  void MenuWuerfelNochmalsClick(TObject* Sender);
  void MenuWuerfelStatistikClick(TObject* Sender);
  void MenuWuerfelAnsagenClick(TObject* Sender);
  void MenuWuerfelBildClick(TObject* Sender);
  void MenuAnsSchriftartClick(TObject* Sender);
  void MenuAnsHintergrundClick(TObject* Sender);
  void MenuHilfeClick(TObject* Sender);
  void MenuHilfeInfoClick(TObject* Sender);
  void MenuHilfeHomepageClick(TObject* Sender);
  void MenuHilfeUpdateClick(TObject* Sender);
  void MenuHilfeHistoryClick(TObject* Sender);
  void MenuHilfeMailClick(TObject* Sender);
  void MenuHilfeSpendenClick(TObject* Sender);
  void PopupMenu1Popup(TObject* Sender);
  void Memo1SelectionChange(TObject* Sender);
  void PuAllesMarkierenClick(TObject* Sender);
  void PuKopierenClick(TObject* Sender);

  // The result log's counts, kept here: the control would count wrapped screen lines.
  const wuerfel::LogModel& Log() const { return FLog; }
  // The dice picture; null until it is first opened.
  TWuerfelbildForm* Wuerfelbild() const { return FWuerfelbild.get(); }

private:
  // The five roll buttons and the five radio items of the dice menu, each in the order of its
  // Tag, the number of dice.
  std::array<TButton*, 5> Wuerfelschalter() { return {&Button1, &Button2, &Button3, &Button4, &Button5}; }
  std::array<TMenuItem*, 5> Wuerfeleintraege() {
    return {&MenuWuerfel1Wuerfel, &MenuWuerfel2Wuerfel, &MenuWuerfel3Wuerfel, &MenuWuerfel4Wuerfel,
            &MenuWuerfel5Wuerfel};
  }

  void Einrichten();
  void KopfzeileSchreiben();
  void SeedGenerator();
  // The background dialog's part of creation and destruction, kept with the appearance code:
  // the entry is set before the dialog exists, which is made when it is first needed.
  void HintergrundNrVorbelegen();
  THintergrundForm& HintergrunddialogBereit();
  void AktuelleFarbeAusTabelle();
  void HintergrunddialogFreigeben();
  // The dice picture (haupt/HauptWuerfelbild.cpp): opened where it was, or centred on this
  // window's monitor; its place is written at the close.
  void WuerfelbildOeffnen(const haupt::WuerfelbildOrt* AOrt);
  void WuerfelbildWiederherstellen();
  void WuerfelbildOrtSpeichern();
  void WuerfelbildZeigen();
  // Through the live region of the window in front: the picture's while it is the active
  // window, else this one's.
  void Ansagen(const std::wstring& AText);
  void WuerfelbildClose(TObject* Sender, TCloseAction& Action);

  // The background entry, always within the table.
  int FHintergrundNr = 0;
  wuerfel::LogModel FLog;
  // What the last roll since the header announced, for a listener to hear it again; empty
  // when there was none.
  std::wstring FLetzteAnsage;
  // The folder of the last save in this run; empty until then.
  std::wstring FSpeicherOrdner;
  // The last roll since the header, for the picture: its number and dice; none when 0.
  std::uint32_t FBildNummer = 0;
  std::array<int, 5> FBildWuerfel{};
  int FBildAnzahl = 0;
  std::unique_ptr<TWuerfelbildForm> FWuerfelbild;
};

extern TForm1* Form1;
// The background colour dialog; null until it is first opened.
extern THintergrundForm* Hintergrunddialog;
// The font object of FontDialog1 itself, not a copy.
extern TFont* AktuelleSchrift;
extern TColor AktuelleFarbe;
// The dice generator of the process; its state starts at 0.
extern wuerfel::Generator Wuerfelgenerator;
