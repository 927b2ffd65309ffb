// Würfel, Würfelbild: the main window's side of the dice picture. The picture shows what the
// roll hands it; its place and whether it is open are kept in values of their own beside the
// appearance settings, read and written here without an error box.
#include "haupt/Ansage.h"
#include "haupt/Haupt.h"
#include "haupt/WuerfelbildLayout.h"

#include <algorithm>

namespace {

// The first opening's size at 96 dpi, when nothing was stored.
constexpr int BildBreite = 640;
constexpr int BildHoehe = 360;

}  // namespace

void TForm1::MenuWuerfelBildClick(TObject*) {
  if (FWuerfelbild && FWuerfelbild->Visible()) {
    FWuerfelbild->Close();
  } else {
    WuerfelbildOeffnen(nullptr);
  }
}

void TForm1::WuerfelbildClose(TObject*, TCloseAction&) { MenuWuerfelBild.SetChecked(false); }

void TForm1::WuerfelbildZeigen() {
  if (!FWuerfelbild) return;
  FWuerfelbild->Bild.Zeigen(FBildNummer, FBildWuerfel.data(), FBildAnzahl,
                            FBildAnzahl > 0 ? FLetzteAnsage : std::wstring(haupt::KeinWurfAnsage));
}

void TForm1::Ansagen(const std::wstring& AText) {
  if (FWuerfelbild && FWuerfelbild->Visible() && GetActiveWindow() == FWuerfelbild->Handle()) {
    FWuerfelbild->Ansage1.Announce(AText);
  } else {
    Ansage1.Announce(AText);
  }
}

void TForm1::WuerfelbildOeffnen(const haupt::WuerfelbildOrt* AOrt) {
  const bool Neu = !FWuerfelbild;
  if (Neu) {
    FWuerfelbild = std::make_unique<TWuerfelbildForm>(this, &MainMenu1);
    FWuerfelbild->OnClose = {this, &TForm1::WuerfelbildClose};
    FWuerfelbild->OnKeyPress = {this, &TForm1::Memo1KeyPress};
    FWuerfelbild->Bild.SetHintergrund(AktuelleFarbe);
    // A stored place counts only while a monitor shows some of it; otherwise the picture
    // comes up centred on this window's monitor, in its stored size if it fits there.
    if (AOrt && AOrt->MitRechteck && MonitorFromRect(&AOrt->Rechteck, MONITOR_DEFAULTTONULL)) {
      const RECT& R = AOrt->Rechteck;
      FWuerfelbild->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    } else {
      MONITORINFO Monitor{};
      Monitor.cbSize = sizeof Monitor;
      RECT Bereich{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      if (GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &Monitor)) Bereich = Monitor.rcWork;
      const int Dpi = this->Dpi();
      int B = haupt::Skaliert(BildBreite, Dpi), H = haupt::Skaliert(BildHoehe, Dpi);
      if (AOrt && AOrt->MitRechteck) {
        B = AOrt->Rechteck.right - AOrt->Rechteck.left;
        H = AOrt->Rechteck.bottom - AOrt->Rechteck.top;
      }
      B = std::min(B, static_cast<int>(Bereich.right - Bereich.left));
      H = std::min(H, static_cast<int>(Bereich.bottom - Bereich.top));
      FWuerfelbild->SetBounds(Bereich.left + (Bereich.right - Bereich.left - B) / 2,
                              Bereich.top + (Bereich.bottom - Bereich.top - H) / 2, B, H);
    }
  }
  WuerfelbildZeigen();
  if (Neu && AOrt && AOrt->Maximiert) {
    // There is no showing maximised without activating: the window that was active gets
    // the activation back (at the start none is yet; the main window's showing takes it).
    const HWND Aktiv = GetActiveWindow();
    ShowWindow(FWuerfelbild->Handle(), SW_SHOWMAXIMIZED);
    FWuerfelbild->Oeffnen();
    if (Aktiv && Aktiv != FWuerfelbild->Handle()) SetActiveWindow(Aktiv);
  } else {
    FWuerfelbild->Oeffnen();
  }
  MenuWuerfelBild.SetChecked(true);
}

void TForm1::WuerfelbildWiederherstellen() {
  if (FWuerfelbild) return;
  const haupt::WuerfelbildOrt Ort = haupt::WuerfelbildOrtLesen();
  if (Ort.Offen) WuerfelbildOeffnen(&Ort);
}

// Written only when the picture was made in this run: otherwise what is stored is still true.
void TForm1::WuerfelbildOrtSpeichern() {
  if (!FWuerfelbild) return;
  haupt::WuerfelbildOrt Ort;
  Ort.Offen = FWuerfelbild->Visible();
  Ort.Maximiert = FWuerfelbild->WindowState() == TForm::TWindowState::wsMaximized;
  Ort.MitRechteck = true;
  Ort.Rechteck = FWuerfelbild->NormalRechteck();
  haupt::WuerfelbildOrtSchreiben(Ort);
}
