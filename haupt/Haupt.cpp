#include "haupt/Haupt.h"

#include "haupt/Ansage.h"
#include "komponenten/Application.h"
#include "komponenten/Messpunkt.h"
#include "registry/Anfragen.h"
#include "statistik/StatistikForm.h"
#include "utils/Identitaet.h"

#include <array>

TForm1* Form1 = nullptr;
THintergrundForm* Hintergrunddialog = nullptr;
TFont* AktuelleSchrift = nullptr;
TColor AktuelleFarbe = clWhite;
wuerfel::Generator Wuerfelgenerator;

namespace {

constexpr wchar_t Kopfzeile[] = L"Gewürfelt wurde:";
constexpr wchar_t Ergebnisname[] = L"Würfelergebnisse";
constexpr wchar_t Klangdatei[] = L"Dadomat.wav";
constexpr wchar_t Statustext[] = L"Taste 1-5 würfelt mit 1-5 Würfel; Leertaste/Eingabe würfelt nochmals";

bool DateiVorhanden(const wchar_t* AName) {
  const DWORD Attribute = GetFileAttributesW(AName);
  return Attribute != INVALID_FILE_ATTRIBUTES && !(Attribute & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) { Einrichten(); }

// The form definition: settings of the window and its components, and the binding of events.
void TForm1::Einrichten() {
  DADOMAT_MESSPUNKT("Komponenten gemacht");
  Position = TPosition::poScreenCenter;
  SetColor(clBtnFace);
  Font.SetName(L"MS Sans Serif");
  Font.SetSize(8);
  OnCreate = {this, &TForm1::FormCreate};
  OnShow = {this, &TForm1::FormShow};
  OnClose = {this, &TForm1::FormClose};
  OnDestroy = {this, &TForm1::FormDestroy};
  OnKeyPress = {this, &TForm1::Memo1KeyPress};
  OnResize = {this, &TForm1::FormResize};
  OnCanResize = {this, &TForm1::FormCanResize};
  OnDpiChanged = {this, &TForm1::FormDpiChanged};
  AddMessageHandler(WM_GETMINMAXINFO, {this, &TForm1::WMGetMinMaxInfo});
  AddMessageHandler(WM_PROGRAMCLOSE, {this, &TForm1::WMProgramClose});
  AddMessageHandler(WM_PROGRAMSETFOCUS, {this, &TForm1::WMProgramSetFocus});
  AddMessageHandler(WM_SETTINGCHANGE, {this, &TForm1::WMSettingChange});
  AddMessageHandler(WM_SYSCOLORCHANGE, {this, &TForm1::WMSysColorChange});

  StatusBar1.Font.Assign(Font);
  StatusBar1.SetPanelWidth(50);

  // Button1Click serves all ten rolls, the five buttons and the five radio items of the dice
  // menu, and tells them by their Tag.
  const auto Roll = TNotifyEvent{this, &TForm1::Button1Click};
  int Nr = 0;
  for (TButton* Button : Wuerfelschalter()) {
    Button->Tag = ++Nr;
    Button->SetCaption(L"&" + std::to_wstring(Nr) + L" Würfel");
    Button->Font.Assign(Font);
    Button->SetBounds(25 + 175 * (Nr - 1), 660, 125, 25);
    Button->OnClick = Roll;
  }

  Memo1Beschriftung.SetCaption(Ergebnisname);
  Memo1Beschriftung.SetVisible(false);

  Memo1.SetReadOnly(true);
  Memo1.SetUiaName(Ergebnisname);
  Memo1.SetMaxLength(wuerfel::LogCapacity);
  Memo1.PopupMenu = &PopupMenu1;
  Memo1.OnSelectionChange = {this, &TForm1::Memo1SelectionChange};
  Memo1.OnKeyPress = {this, &TForm1::Memo1KeyPress};
  Memo1.Font.Assign(Font);
  Memo1.SetText(L"Memo1");
  Memo1.SetBounds(200, 10, 500, 640);

  // One pixel in the corner of the top margin, drawn as the window's background.
  Ansage1.SetBounds(0, 0, 1, 1);

  DADOMAT_MESSPUNKT("Komponenten eingestellt");
  MainMenu1.Build({
      {&MenuDatei, L"&Datei", scNone, {}, 0, false, 0, false, {
           {&MenuDateiNeu, L"&Neu", ShortCut('N', scCtrl), {this, &TForm1::MenuDateiNeuClick}},
           {&MenuDateiSpeichern, L"&Speichern unter...", ShortCut('S', scCtrl), {this, &TForm1::MenuDateiSpeichernClick}},
           {&MenuDateiBeenden, L"&Beenden", ShortCut(vkF4, scAlt), {this, &TForm1::MenuDateiBeendenClick}},
       }},
      {&MenuWuerfel, L"&Würfel", scNone, {}, 0, false, 0, false, {
           {&MenuWuerfel1Wuerfel, L"&1 Würfel ein", ShortCut('1'), Roll, 1, true, 1, true},
           {&MenuWuerfel2Wuerfel, L"&2 Würfel ein", ShortCut('2'), Roll, 2, true, 1},
           {&MenuWuerfel3Wuerfel, L"&3 Würfel ein", ShortCut('3'), Roll, 3, true, 1},
           {&MenuWuerfel4Wuerfel, L"&4 Würfel ein", ShortCut('4'), Roll, 4, true, 1},
           {&MenuWuerfel5Wuerfel, L"&5 Würfel ein", ShortCut('5'), Roll, 5, true, 1},
           {&MenuWuerfelNochmals, L"&Nochmals würfeln", ShortCut(vkReturn), {this, &TForm1::MenuWuerfelNochmalsClick}},
           {&MenuWuerfelTrenner, L"-"},
           {&MenuWuerfelStatistik, L"&Statistik...", ShortCut('T', scCtrl), {this, &TForm1::MenuWuerfelStatistikClick}},
           {&MenuWuerfelAnsagen, L"Letzten Wurf &ansagen", ShortCut('L', scCtrl), {this, &TForm1::MenuWuerfelAnsagenClick}},
           {&MenuWuerfelBild, L"Würfel&bild", ShortCut('B', scCtrl), {this, &TForm1::MenuWuerfelBildClick}},
       }},
      {&MenuAns, L"&Ansicht", scNone, {}, 0, false, 0, false, {
           {&MenuAnsSchriftart, L"&Schriftart...", scNone, {this, &TForm1::MenuAnsSchriftartClick}},
           {&MenuAnsHintergrund, L"Schrift&hintergrund...", scNone, {this, &TForm1::MenuAnsHintergrundClick}},
       }},
      {&MenuHilfe, L"&Hilfe", scNone, {this, &TForm1::MenuHilfeClick}, 0, false, 0, false, {
           {&MenuHilfeInfo, L"Programm-&Info", scNone, {this, &TForm1::MenuHilfeInfoClick}},
           {&MenuHilfeHomepage, L"Programm-Home&page...", scNone, {this, &TForm1::MenuHilfeHomepageClick}},
           {&MenuHilfeUpdate, L"Programm-&Aktualisierung...", scNone, {this, &TForm1::MenuHilfeUpdateClick}},
           {&MenuHilfeHistory, L"Programm-&Änderungen...", scNone, {this, &TForm1::MenuHilfeHistoryClick}},
           {&MenuHilfeMail, L"&Mail an den Programmierer...", scNone, {this, &TForm1::MenuHilfeMailClick}},
           {&MenuHilfeSpenden, L"&Spenden...", scNone, {this, &TForm1::MenuHilfeSpendenClick}},
       }},
  });
  SetMenu(&MainMenu1);

  FontDialog1.Font.SetName(L"Courier New");
  // 19 pixels at 96 dpi, held as points as the loaded "FontSize" is: a load that finds 14 then
  // changes nothing, and the font is 14 points at every DPI.
  FontDialog1.Font.SetSize(14);
  FontDialog1.Font.SetCharset(ANSI_CHARSET);
  FontDialog1.Font.SetColor(clWindowText);

  PopupMenu1.OnPopup = {this, &TForm1::PopupMenu1Popup};
  PopupMenu1.Build({
      {&PuAllesMarkieren, L"&Alles markieren", ShortCut('A', scCtrl), {this, &TForm1::PuAllesMarkierenClick}},
      {&PuKopieren, L"&Kopieren", ShortCut('C', scCtrl), {this, &TForm1::PuKopierenClick}},
  });

  DADOMAT_MESSPUNKT("Menues");
  SetClientSize(900, 726);
  DADOMAT_MESSPUNKT("ClientSize");
  SetActiveControl(&Memo1);
}

void TForm1::FormCreate(TObject*) {
  IsClosing = false;
  HintergrundNrVorbelegen();
  // Without SC_SIZE the system menu offers no sizing; the size itself is fixed elsewhere.
  DeleteMenu(GetSystemMenu(Handle(), FALSE), SC_SIZE, MF_BYCOMMAND);
  AktuelleFarbeAusTabelle();
  AktuelleSchrift = &FontDialog1.Font;
  Application->SetTitle(kProgrammTitel);
  SetCaption(kProgrammTitel);
  SeedGenerator();
  WuerfelNr = 1;
  StatusBar1.SetPanelText(Statustext);
  DADOMAT_MESSPUNKT("FormCreate");
}

void TForm1::FormShow(TObject*) {
  DADOMAT_MESSPUNKT("FormShow");
  if (AnsichtVorab) {
    const std::unique_ptr<TAnsichtVorab> Vorab = std::move(AnsichtVorab);
    AnsichtAnwenden(Vorab->Abholen());
  } else {
    RegistryLadenSpeichern(true);
  }
  DADOMAT_MESSPUNKT("Einstellungen angewandt");
  KopfzeileSchreiben();
  DADOMAT_MESSPUNKT("Kopfzeile");
  WuerfelbildWiederherstellen();
}

void TForm1::FormClose(TObject*, TCloseAction&) {
  IsClosing = true;
  WuerfelbildOrtSpeichern();
}

void TForm1::FormDestroy(TObject*) {
  FWuerfelbild.reset();
  HintergrunddialogFreigeben();
}

void TForm1::SeedGenerator() {
  LARGE_INTEGER Counter{};
  std::uint64_t Clock = 0;
  if (QueryPerformanceCounter(&Counter)) {
    Clock = static_cast<std::uint64_t>(Counter.QuadPart);
  } else {
    Clock = GetTickCount();
  }
  Wuerfelgenerator.Seed(Clock);
}

void TForm1::Button1Click(TObject* Sender) {
  WuerfelNr = dynamic_cast<TComponent&>(*Sender).Tag;
  assert(WuerfelNr >= 1 && WuerfelNr <= 5);
  // A roll typed in the dice picture leaves the picture active; the result area gets the focus
  // when this window is active again.
  if (FWuerfelbild && GetActiveWindow() == FWuerfelbild->Handle()) {
    SetActiveControl(&Memo1);
  } else {
    Memo1.SetFocus();
  }
  Wuerfeleintraege()[static_cast<std::size_t>(WuerfelNr - 1)]->SetChecked(true);
  // The dice are drawn only after the sound has ended; a sound that cannot be opened ends the
  // roll with its error, one that cannot be played is let go.
  if (DateiVorhanden(Klangdatei)) {
    MediaPlayer1.FileName = Klangdatei;
    MediaPlayer1.Open();
    MediaPlayer1.Wait = true;
    MediaPlayer1.Play();
  }
  std::array<int, 5> Wuerfel{};
  for (int i = 0; i < WuerfelNr; ++i) Wuerfel[static_cast<std::size_t>(i)] = static_cast<int>(Wuerfelgenerator.DrawBelow(wuerfel::Seiten)) + 1;
  const std::uint32_t Nummer = FLog.LineCount;
  SetMemotext(wuerfel::ResultLine(Nummer, Wuerfel.data(), WuerfelNr));
  FLetzteAnsage = haupt::WurfAnsage(Nummer, Wuerfel.data(), WuerfelNr);
  FBildNummer = Nummer;
  FBildWuerfel = Wuerfel;
  FBildAnzahl = WuerfelNr;
  WuerfelbildZeigen();
  Ansagen(FLetzteAnsage);
}

void TForm1::SetMemotext(const std::wstring& AValue) {
  Memo1.AppendLine(AValue, FLog.Length);
  Memo1.SetCaret(FLog.Append(AValue));
}

void TForm1::KopfzeileSchreiben() {
  Memo1.Clear();
  FLog.Clear();
  Memo1.AppendLine(Kopfzeile, 0);
  FLog.Append(std::wstring_view(Kopfzeile));
  Memo1.SetCaret(0);
}

void TForm1::MenuDateiNeuClick(TObject*) {
  KopfzeileSchreiben();
  FLetzteAnsage.clear();
  FBildAnzahl = 0;
  WuerfelbildZeigen();
  // As after a roll: Strg+N typed in the dice picture leaves the picture active.
  if (FWuerfelbild && GetActiveWindow() == FWuerfelbild->Handle()) {
    SetActiveControl(&Memo1);
  } else {
    Memo1.SetFocus();
  }
  Ansagen(haupt::NeueListeAnsage);
}

void TForm1::MenuDateiBeendenClick(TObject*) { Close(); }

void TForm1::MenuWuerfelNochmalsClick(TObject*) {
  if (WuerfelNr >= 1 && WuerfelNr <= 5) Wuerfeleintraege()[static_cast<std::size_t>(WuerfelNr - 1)]->Click();
}

void TForm1::MenuWuerfelStatistikClick(TObject*) {
  TStatistikForm Dialog(this, FLog.Rolls, FLog.Faces);
  Dialog.ShowModal();
  Memo1.SetFocus();
}

// For a listener who missed the roll: nothing else moves, so it can be asked at any time.
void TForm1::MenuWuerfelAnsagenClick(TObject*) {
  Ansagen(FLetzteAnsage.empty() ? std::wstring(haupt::KeinWurfAnsage) : FLetzteAnsage);
}

void TForm1::Memo1KeyPress(TObject* Sender, wchar_t& Key) {
  if (Key == L' ' || Key == L'\r') {
    Key = 0;
    MenuWuerfelNochmalsClick(Sender);
  }
}

void TForm1::SetActiveControl() {
  SetActiveControl(nullptr);
  SetActiveControl(MerkActiveControl);
  if (TWinControl* Control = ActiveControl(); Control && Control->Visible() && Control->CanFocus()) Control->SetFocus();
}

void TForm1::PopupMenu1Popup(TObject*) { PuKopieren.SetEnabled(Memo1.SelLength() > 0); }

// Ctrl+C follows the selection as it is now, not as it was when the context menu last opened:
// a disabled item would swallow its shortcut.
void TForm1::Memo1SelectionChange(TObject*) {
  const bool Auswahl = Memo1.SelLength() > 0;
  if (PuKopieren.Enabled() != Auswahl) PuKopieren.SetEnabled(Auswahl);
}

void TForm1::PuAllesMarkierenClick(TObject*) { Memo1.SelectAll(); }

void TForm1::PuKopierenClick(TObject*) { Memo1.CopyToClipboard(); }
