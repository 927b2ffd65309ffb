// The main window's appearance: font and background, their settings, and the layout.
#include "haupt/AnsichtRegistry.h"
#include "haupt/Haupt.h"
#include "haupt/HauptLayout.h"
#include "haupt/Kontrast.h"
#include "hintergrund/KsHintergrund.h"
#include "komponenten/Application.h"
#include "komponenten/Edit.h"
#include "komponenten/Label.h"
#include "komponenten/ListBox.h"
#include "komponenten/Messen.h"
#include "komponenten/Messpunkt.h"
#include "komponenten/Registry.h"

#include <cstring>
#include <memory>

namespace {

// The work area of the monitor that holds the window (most of it, when it spans two), so a
// window moved to another monitor is sized and placed there; on one monitor this is the
// primary work area.
haupt::Arbeitsbereich Arbeitsbereich(HWND AFenster, RECT* AMonitor = nullptr) {
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  RECT Bereich{};
  if (GetMonitorInfoW(MonitorFromWindow(AFenster, MONITOR_DEFAULTTONEAREST), &Info)) {
    Bereich = Info.rcWork;
  } else {
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &Bereich, 0)) {
      Bereich = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    Info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  if (AMonitor) *AMonitor = Info.rcMonitor;
  return {Bereich.left, Bereich.top, Bereich.right - Bereich.left, Bereich.bottom - Bereich.top};
}

haupt::SchriftWerte WerteAus(const TFont& AFont) {
  const TFontStyles Stil = AFont.Style();
  return {AFont.Name(), AFont.Size(), AFont.Color(), AFont.Charset(),
          {Stil.Contains(TFontStyle::fsBold), Stil.Contains(TFontStyle::fsItalic),
           Stil.Contains(TFontStyle::fsUnderline), Stil.Contains(TFontStyle::fsStrikeOut)}};
}

// Only what differs is set, so a load that finds the font as it is sends no change notice.
void WerteNach(const haupt::SchriftWerte& AWerte, TFont& AFont) {
  if (AWerte.Name != AFont.Name()) AFont.SetName(AWerte.Name);
  if (AWerte.Size != AFont.Size()) AFont.SetSize(AWerte.Size);
  if (AWerte.Color != AFont.Color()) AFont.SetColor(AWerte.Color);
  if (AWerte.CharSet != AFont.Charset()) AFont.SetCharset(AWerte.CharSet);
  TFontStyles Stil;
  if (AWerte.Stil.Fett) Stil.Include(TFontStyle::fsBold);
  if (AWerte.Stil.Kursiv) Stil.Include(TFontStyle::fsItalic);
  if (AWerte.Stil.Unterstrichen) Stil.Include(TFontStyle::fsUnderline);
  if (AWerte.Stil.Durchgestrichen) Stil.Include(TFontStyle::fsStrikeOut);
  if (!(Stil == AFont.Style())) AFont.SetStyle(Stil);
}

}  // namespace

// The dialog's window and list are made when it is first opened, since a start needs only the
// entry and most runs never open the dialog. Until then the entry is kept here; afterwards here
// and in the dialog alike.
void TForm1::HintergrundNrVorbelegen() {
  FHintergrundNr = hintergrund::HintergrundNrBegrenzt(haupt::StandardHintergrundNr);
}

THintergrundForm& TForm1::HintergrunddialogBereit() {
  if (!Hintergrunddialog) {
    Hintergrunddialog = new THintergrundForm(this, 125, 10);
    Hintergrunddialog->SetHintergrundNr(FHintergrundNr);
  }
  return *Hintergrunddialog;
}

void TForm1::AktuelleFarbeAusTabelle() { AktuelleFarbe = hintergrund::HintergrundFarben[FHintergrundNr]; }

void TForm1::HintergrunddialogFreigeben() {
  delete Hintergrunddialog;
  Hintergrunddialog = nullptr;
}

int TForm1::HintergrundNr() const { return FHintergrundNr; }

void TForm1::SetHintergrundNr(int AValue) {
  FHintergrundNr = hintergrund::HintergrundNrBegrenzt(AValue);
  if (Hintergrunddialog) Hintergrunddialog->SetHintergrundNr(FHintergrundNr);
  AktuelleFarbeAusTabelle();
  SchriftartZuweisen();
}

// In high contrast the text areas take the system's colours and the user's background is not
// painted; the user's choice stays in AktuelleFarbe and AktuelleSchrift, which the settings
// save, and comes back when the mode ends. The status bar keeps its own pair (button face and
// text), the pair the system draws it with; a high-contrast scheme makes both pairs readable.
void TForm1::SchriftartZuweisen() {
  const bool Kontrast = haupt::HoherKontrast();
  TFont Schrift;
  Schrift.Assign(*AktuelleSchrift);
  if (Kontrast) Schrift.SetColor(clWindowText);
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* Component = Components(i);
    if (IsA<TLabel>(Component) || IsA<TStatusBar>(Component) || IsA<TEdit>(Component) ||
        IsA<TListBox>(Component) || IsA<TRichEdit>(Component)) {
      auto* Control = static_cast<TControl*>(Component);
      if (!Kontrast) {
        Control->SetColor(AktuelleFarbe);
      } else {
        Control->SetColor(IsA<TStatusBar>(Component) ? clBtnFace : clWindow);
      }
      Control->Font.Assign(Schrift);
    } else if (auto* Button = dynamic_cast<TButton*>(Component)) {
      Button->AssignFontFace(*AktuelleSchrift);
    }
  }
  if (FWuerfelbild) FWuerfelbild->Bild.SetHintergrund(AktuelleFarbe);
  SchalterEinrichten();
}

void TForm1::RegistryLadenSpeichern(bool LadenS) {
  if (LadenS) {
    AnsichtAnwenden(haupt::AnsichtLesen());
    return;
  }
  haupt::MitAnsichtSchluessel([&](TRegistry& Reg) {
    haupt::AnsichtSpeichern(Reg, HintergrundNr(), WerteAus(*AktuelleSchrift));
    Reg.CloseKey();
  });
}

void TForm1::AnsichtAnwenden(const haupt::AnsichtGelesen& AGelesen) {
  if (!AGelesen.Geoeffnet) return;
  // Only the fields read replace the font's own: before a bad value, what was read stays.
  haupt::SchriftWerte Werte = WerteAus(*AktuelleSchrift);
  haupt::FelderUebernehmen(AGelesen.Werte, AGelesen.Felder, Werte);
  WerteNach(Werte, *AktuelleSchrift);
  if (AGelesen.Fehler) {
    // The error is shown here rather than passed on, so the window still gets its header and
    // stays usable with the font it has.
    try {
      std::rethrow_exception(AGelesen.Fehler);
    } catch (const ERegistryException& Error) {
      Application->HandleException(Error);
    }
    return;
  }
  SetHintergrundNr(AGelesen.HintergrundNr);
}

void TForm1::MenuAnsSchriftartClick(TObject*) {
  MerkActiveControl = ActiveControl();
  try {
    if (FontDialog1.Execute(Handle())) {
      SetHintergrundNr(HintergrundNr());
      RegistryLadenSpeichern(false);
    }
  } catch (...) {
    SetActiveControl();
    throw;
  }
  SetActiveControl();
}

void TForm1::MenuAnsHintergrundClick(TObject*) {
  THintergrundForm& Dialog = HintergrunddialogBereit();
  Dialog.SchriftartZuweisen(*AktuelleSchrift, Dialog.HintergrundFarbe());
  if (Dialog.ShowModal() == mrOk) {
    SetHintergrundNr(Dialog.ListBox1.ItemIndex());
    RegistryLadenSpeichern(false);
  }
}

void TForm1::SchalterEinrichten() {
  const int Dpi = this->Dpi();
  StatusBar1.SetHeight(ControlHeightForFont(StatusBar1.Font, &StatusBar1, Dpi));
  // The buttons share one face as a rule, and a measurement makes a font: each face once.
  LOGFONTW Gemessen{};
  int Hoehe = -1;
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* Button = dynamic_cast<TButton*>(Components(i))) {
      const LOGFONTW Schrift = Button->Font.LogFont(Dpi);
      if (Hoehe < 0 || std::memcmp(&Schrift, &Gemessen, sizeof Schrift) != 0) {
        Gemessen = Schrift;
        Hoehe = ControlHeightForFont(Button->Font, Button, Dpi);
      }
      Button->SetBounds(Button->Left(), Button->Top(), haupt::Skaliert(haupt::ButtonBreite, Dpi), Hoehe);
    }
  }

  const haupt::SchalterLage L =
      haupt::SchalterBerechnen({ClientWidth(), ClientHeight(), Button1.Height(), StatusBar1.Height(), Dpi});
  Memo1.SetBounds(L.Memo.Left, L.Memo.Top, L.Memo.Width, L.Memo.Height);
  const auto Schalter = Wuerfelschalter();
  static_assert(std::tuple_size_v<decltype(Schalter)> == haupt::ButtonAnzahl);
  for (std::size_t i = 0; i < Schalter.size(); ++i) {
    const haupt::Rechteck& B = L.Buttons[i];
    Schalter[i]->SetBounds(B.Left, B.Top, B.Width, Schalter[i]->Height());
  }
  // The panel spans the bar, so its centred text is centred in the window.
  StatusBar1.SetPanelWidth(StatusBar1.Width());
}

void TForm1::WMSettingChange(TMessage& AMessage) {
  if (AMessage.WParam == SPI_SETHIGHCONTRAST) SchriftartZuweisen();
}

// Only top-level windows hear of new system colours; the common controls keep theirs until
// they are told.
void TForm1::WMSysColorChange(TMessage& AMessage) {
  for (HWND Kind = GetWindow(Handle(), GW_CHILD); Kind; Kind = GetWindow(Kind, GW_HWNDNEXT)) {
    SendMessageW(Kind, WM_SYSCOLORCHANGE, AMessage.WParam, AMessage.LParam);
  }
  SchriftartZuweisen();
}

void TForm1::FensterEinrichten() {
  // A maximised window is a state the user chose, and the system has already put it at the
  // work area's corner (WMGetMinMaxInfo). A window manager frames it there by its own rules, a
  // few pixels off that corner (openbox puts its own title bar where the window's caption was,
  // so the offset follows its theme); moving it back would reach the window manager under X
  // and fight its frame or end the maximised state.
  // The restore places it again.
  if (WindowState() == TWindowState::wsMaximized) return;
  const haupt::Arbeitsbereich Bereich = Arbeitsbereich(Handle());
  const haupt::Position P = haupt::FensterPosition(Bereich, {Width(), Height()}, false);
  // A window already in its place is not placed again: under X every move reaches the window
  // manager.
  if (P.Left == Left() && P.Top == Top()) return;
  SetBounds(P.Left, P.Top, Width(), Height());
}

void TForm1::FormResize(TObject*) {
  if (IsClosing || !Form1 || !Form1->Visible()) return;
  // A minimised window has nothing to lay out, and placing it would pull it back on screen.
  if (WindowState() == TWindowState::wsMinimized) return;
  // The DPI change lays the controls out itself, once the fonts are made for the new DPI, and
  // leaves the window where the system put it.
  if (DpiWechselLaeuft()) return;
  DADOMAT_MESSPUNKT("FormResize");
  SchriftartZuweisen();
  DADOMAT_MESSPUNKT("FormResize: Schrift");
  FensterEinrichten();
  DADOMAT_MESSPUNKT("FormResize: Fenster");
}

void TForm1::FormDpiChanged(TObject*) {
  if (IsClosing) return;
  SchriftartZuweisen();
}

void TForm1::FormCanResize(TObject*, int& NewWidth, int& NewHeight, bool&) {
  const haupt::Groesse G = haupt::FensterGroesse(Arbeitsbereich(Handle()));
  NewHeight = G.Height;
  NewWidth = G.Width;
}

// Maximising gives the window its fixed size at the work area's top-left corner through the
// system's own maximised place, so nothing has to move it after the fact. The values are
// relative to the monitor, as the system expects them.
void TForm1::WMGetMinMaxInfo(TMessage& AMessage) {
  RECT Monitor{};
  const haupt::Arbeitsbereich Bereich = Arbeitsbereich(Handle(), &Monitor);
  const haupt::Groesse G = haupt::FensterGroesse(Bereich);
  const haupt::Position P = haupt::FensterPosition(Bereich, G, true);
  auto* Info = reinterpret_cast<MINMAXINFO*>(AMessage.LParam);
  Info->ptMaxSize = {G.Width, G.Height};
  Info->ptMaxPosition = {P.Left - Monitor.left, P.Top - Monitor.top};
}
