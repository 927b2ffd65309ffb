/*
 * Keeps the dice picture's place in the registry, and draws and runs its window. A roll enters
 * through Zeigen, which stores the dice and the line and calls Malen; that marks the changed parts
 * and forces a WM_PAINT at once, where Zeichnen fills a buffer kept between paintings and the
 * result is copied to the window. The buffer is reused while size, DPI and colours match the
 * values noted with it, so buffer and notes must change together. The form around the picture
 * sizes it, remembers the restored place and passes shortcuts to the menu it was given.
 */
#include "haupt/Wuerfelbild.h"

#include "haupt/Ansage.h"
#include "haupt/AnsichtWerte.h"
#include "haupt/Kontrast.h"
#include "haupt/WuerfelbildLayout.h"
#include "komponenten/Handles.h"

namespace {

// GetKeyState sets the top bit for a key that is down, which makes its signed result negative.
bool Gedrueckt(int ATaste) { return GetKeyState(ATaste) < 0; }

}  // namespace

namespace haupt {

WuerfelbildOrt WuerfelbildOrtLesen() {
  // Relative to HKEY_CURRENT_USER, without the leading backslash the registry object takes.
  const wchar_t* Schluessel = SchluesselAnsicht + 1;
  // On failure AWert keeps what it had, so the zeros set beforehand stand for missing values.
  const auto Lesen = [&](const wchar_t* AName, LONG& AWert) {
    DWORD Wert = 0, Bytes = sizeof Wert;
    if (RegGetValueW(HKEY_CURRENT_USER, Schluessel, AName, RRF_RT_REG_DWORD, nullptr, &Wert, &Bytes) != ERROR_SUCCESS) {
      return false;
    }
    // The cast brings back negative coordinates, as on a monitor left of the primary one: -1920 is
    // stored as 4294965376 and read as -1920 again.
    AWert = static_cast<LONG>(Wert);
    return true;
  };
  WuerfelbildOrt Ort;
  LONG Offen = 0, Maximiert = 0, Breite = 0, Hoehe = 0;
  Ort.Offen = Lesen(WertBildOffen, Offen) && Offen != 0;
  Ort.Maximiert = Lesen(WertBildMaximiert, Maximiert) && Maximiert != 0;
  // The chain stops at the first value that is missing, so Rechteck may be half filled; it means
  // something only when MitRechteck is true.
  Ort.MitRechteck = Lesen(WertBildLinks, Ort.Rechteck.left) && Lesen(WertBildOben, Ort.Rechteck.top) &&
                    Lesen(WertBildBreite, Breite) && Lesen(WertBildHoehe, Hoehe) && Breite > 0 && Hoehe > 0;
  Ort.Rechteck.right = Ort.Rechteck.left + Breite;
  Ort.Rechteck.bottom = Ort.Rechteck.top + Hoehe;
  return Ort;
}

void WuerfelbildOrtSchreiben(const WuerfelbildOrt& AOrt) {
  UniqueHkey Key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SchluesselAnsicht + 1, 0, nullptr, 0, KEY_SET_VALUE, nullptr, Key.put(),
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  const auto Schreiben = [&](const wchar_t* AName, LONG AWert) {
    const auto Wert = static_cast<DWORD>(AWert);
    RegSetValueExW(Key.get(), AName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Wert), sizeof Wert);
  };
  Schreiben(WertBildOffen, AOrt.Offen ? 1 : 0);
  Schreiben(WertBildMaximiert, AOrt.Maximiert ? 1 : 0);
  Schreiben(WertBildLinks, AOrt.Rechteck.left);
  Schreiben(WertBildOben, AOrt.Rechteck.top);
  Schreiben(WertBildBreite, AOrt.Rechteck.right - AOrt.Rechteck.left);
  Schreiben(WertBildHoehe, AOrt.Rechteck.bottom - AOrt.Rechteck.top);
}

}  // namespace haupt

TWuerfelbildFlaeche::TWuerfelbildFlaeche(TComponent* AOwner) : TWinControl(AOwner) {
  CreateHandle({L"STATIC", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0, haupt::KeinWurfAnsage});
}

// AAnzahl may be at most 5, the places in FWuerfel; with 0 the dice are not read. Dice and line
// must be set before Malen, which paints before it returns.
void TWuerfelbildFlaeche::Zeigen(std::uint32_t ANummer, const int* AWuerfel, int AAnzahl, const std::wstring& AName) {
  FAnzahl = AAnzahl;
  for (int i = 0; i < AAnzahl; ++i) FWuerfel[static_cast<std::size_t>(i)] = AWuerfel[i];
  FZeile = AAnzahl > 0 ? haupt::BildZeile(ANummer, AWuerfel, AAnzahl) : std::wstring(haupt::KeinWurfAnsage);
  SetText(AName);
  // Drawn now, in the step that wrote the log line, while the window is on screen.
  Malen();
}

void TWuerfelbildFlaeche::SetHintergrund(TColor AFarbe) {
  FHintergrund = AFarbe;
  // A colour that changes the result of Farben no longer matches FPufferFarben, so Malen then
  // repaints the whole client.
  Malen();
}

COLORREF TWuerfelbildFlaeche::Grundfarbe() const {
  if (haupt::HoherKontrast()) return GetSysColor(COLOR_WINDOW);
  return static_cast<COLORREF>(haupt::BildFarbenFuer(ColorToRGB(FHintergrund)).Hintergrund);
}

namespace {

// GDI leaves out the right and bottom edges: Left 10 with Width 5 gives right 15 and covers pixels
// 10 to 14.
RECT Rect(const haupt::Rechteck& R) { return {R.Left, R.Top, R.Left + R.Width, R.Top + R.Height}; }

}  // namespace

int TWuerfelbildFlaeche::BildDpi() const { return ParentForm() ? ParentForm()->Dpi() : Dpi(); }

haupt::BildFarben TWuerfelbildFlaeche::Farben() const {
  if (haupt::HoherKontrast()) {
    // The system's pair for text on a window, in both roles: faces of the window's colour,
    // outlined and pipped in its text colour.
    const auto Fenster = static_cast<TColor>(GetSysColor(COLOR_WINDOW));
    const auto Text = static_cast<TColor>(GetSysColor(COLOR_WINDOWTEXT));
    return {Fenster, Fenster, Text, Text};
  }
  return haupt::BildFarbenFuer(ColorToRGB(FHintergrund));
}

// Only the dice and lines of the last painting and of the new roll are painted again while the
// back buffer still holds the rest as it is; anything else paints the whole.
void TWuerfelbildFlaeche::Malen() {
  // A hidden picture needs no drawing here: the stored roll is painted by the WM_PAINT that
  // follows when the window is shown.
  if (!Handle() || !IsWindowVisible(Handle())) return;
  RECT Client{};
  GetClientRect(Handle(), &Client);
  if (FPuffer && Client.right == FPufferBreite && Client.bottom == FPufferHoehe && BildDpi() == FPufferDpi &&
      Farben() == FPufferFarben) {
    // The line height noted with the buffer still holds, because the font's height follows from
    // client height and DPI, and both were just compared.
    const haupt::BildLage Neu = haupt::BildBerechnen(FAnzahl, FPufferBreite, FPufferHoehe, FPufferZeilenhoehe, FPufferDpi);
    // Both layouts are marked: going from five dice to two, the old places have to be cleared as
    // well as the new ones drawn.
    for (const haupt::BildLage* L : {static_cast<const haupt::BildLage*>(&FGemalt), &Neu}) {
      for (int i = 0; i < L->Anzahl; ++i) {
        const RECT W = Rect(L->Wuerfel[static_cast<std::size_t>(i)]);
        InvalidateRect(Handle(), &W, FALSE);
      }
      const RECT Z = Rect(L->Zeile);
      InvalidateRect(Handle(), &Z, FALSE);
    }
  } else {
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  // Sends the pending WM_PAINT directly instead of leaving it for the message loop, so the roll is
  // on screen when Malen returns.
  UpdateWindow(Handle());
}

// Order matters: background, font, measured line height, then the layout built on that height,
// then dice and text. It is const, yet renews the cached font and FZeilenhoehe, which WM_PAINT
// notes beside the buffer afterwards.
haupt::BildLage TWuerfelbildFlaeche::Zeichnen(HDC ADc, int AWidth, int AHeight, int ADpi) const {
  const haupt::BildFarben Farben = this->Farben();
  const RECT Alles{0, 0, AWidth, AHeight};
  {
    const UniqueHbrush Grund(CreateSolidBrush(Farben.Hintergrund));
    FillRect(ADc, &Alles, Grund.get());
  }
  if (const int Hoehe = haupt::BildSchrifthoehe(AHeight, ADpi); !FSchrift || Hoehe != FSchriftHoehe) {
    LOGFONTW Beschreibung{};
    // A negative height asks for the height of the characters themselves; a positive one would
    // count the cell with its internal leading.
    Beschreibung.lfHeight = -Hoehe;
    Beschreibung.lfWeight = FW_BOLD;
    Beschreibung.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(Beschreibung.lfFaceName, L"Arial");
    FSchrift.reset(CreateFontIndirectW(&Beschreibung));
    FSchriftHoehe = Hoehe;
  }
  const HGDIOBJ AlteSchrift = SelectObject(ADc, FSchrift.get());
  TEXTMETRICW Masse{};
  GetTextMetricsW(ADc, &Masse);
  FZeilenhoehe = Masse.tmHeight;
  const haupt::BildLage Lage = haupt::BildBerechnen(FAnzahl, AWidth, AHeight, Masse.tmHeight, ADpi);

  if (Lage.Anzahl > 0) {
    const int Seite = Lage.Wuerfel[0].Width;
    // PS_INSIDEFRAME keeps a thick outline inside the die's rectangle. Malen marks just that
    // rectangle, so an outline reaching past it would leave traces when the die moves.
    const UniqueGdi<HPEN> Rand(CreatePen(PS_SOLID | PS_INSIDEFRAME, haupt::BildRandstaerke(Seite), Farben.Augen));
    const UniqueHbrush Flaeche(CreateSolidBrush(Farben.Flaeche));
    const UniqueHbrush Augen(CreateSolidBrush(Farben.Augen));
    const HGDIOBJ AlterStift = SelectObject(ADc, Rand.get());
    const HGDIOBJ AlterPinsel = SelectObject(ADc, Flaeche.get());
    // RoundRect takes the width and height of the corner's ellipse, so a radius of 6 is passed as
    // 12.
    const int Ecke = 2 * haupt::BildEckenradius(Seite);
    for (int i = 0; i < Lage.Anzahl; ++i) {
      const haupt::Rechteck& W = Lage.Wuerfel[static_cast<std::size_t>(i)];
      RoundRect(ADc, W.Left, W.Top, W.Left + W.Width, W.Top + W.Height, Ecke, Ecke);
    }
    // Without a pen an ellipse fills one pixel less each way: the pips are given it back.
    SelectObject(ADc, GetStockObject(NULL_PEN));
    SelectObject(ADc, Augen.get());
    for (int i = 0; i < Lage.Anzahl; ++i) {
      const int Face = FWuerfel[static_cast<std::size_t>(i)];
      const auto Pips = haupt::AugenRechtecke(Lage.Wuerfel[static_cast<std::size_t>(i)], Face);
      for (int p = 0; p < haupt::Augen(Face).Anzahl; ++p) {
        const haupt::Rechteck& A = Pips[static_cast<std::size_t>(p)];
        Ellipse(ADc, A.Left, A.Top, A.Left + A.Width + 1, A.Top + A.Height + 1);
      }
    }
    // The old brush and pen go back before the block ends, since its own are deleted there and
    // must not still be selected.
    SelectObject(ADc, AlterPinsel);
    SelectObject(ADc, AlterStift);
  }
  RECT Zeile{Lage.Zeile.Left, Lage.Zeile.Top, Lage.Zeile.Left + Lage.Zeile.Width, Lage.Zeile.Top + Lage.Zeile.Height};
  SetBkMode(ADc, TRANSPARENT);
  SetTextColor(ADc, Farben.Schrift);
  DrawTextW(ADc, FZeile.c_str(), static_cast<int>(FZeile.size()), &Zeile, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(ADc, AlteSchrift);
  return Lage;
}

void TWuerfelbildFlaeche::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_ERASEBKGND:
      // Claims the erasing as done: the background comes with the buffer, and erasing first would
      // flicker.
      AMessage.Result = 1;
      return;
    case WM_SETTEXT:
      // The name only: the static would draw itself again for its text, a second painting per
      // roll after the one the roll makes.
      AMessage.Result = DefWindowProcW(Handle(), AMessage.Msg, AMessage.WParam, AMessage.LParam);
      return;
    case WM_PAINT: {
      // Drawn off screen and put there in one copy, so that a roll or a drag never shows the
      // background alone.
      PAINTSTRUCT Malen;
      const HDC Dc = BeginPaint(Handle(), &Malen);
      if (!Dc) return;
      RECT Client{};
      GetClientRect(Handle(), &Client);
      const int W = Client.right, H = Client.bottom;
      if (W > 0 && H > 0) {
        const int Dpi = BildDpi();
        if (!FPuffer || W != FPufferBreite || H != FPufferHoehe) {
          // The DC first: the bitmap cannot be deleted while selected into it.
          FPuffer.reset();
          FPufferBild.reset(CreateCompatibleBitmap(Dc, W, H));
          if (FPufferBild) FPuffer.reset(CreateCompatibleDC(Dc));
          // The fresh DC gets the new bitmap before its first use; until then it holds a one-pixel
          // monochrome one.
          if (FPuffer) SelectObject(FPuffer.get(), FPufferBild.get());
          FPufferBreite = W;
          FPufferHoehe = H;
          // No window has DPI 0, so the comparison below fails and the new, still undefined bitmap
          // is drawn in full.
          FPufferDpi = 0;
        }
        if (FPuffer) {
          const haupt::BildFarben Jetzt = Farben();
          const bool Ganz = Dpi != FPufferDpi || !(Jetzt == FPufferFarben);
          const RECT& Teil = Ganz ? Client : Malen.rcPaint;
          // Zeichnen still issues the whole picture, but the clip lets through just the part to be
          // renewed; the rest of the buffer stays from the last painting.
          if (!Ganz) IntersectClipRect(FPuffer.get(), Teil.left, Teil.top, Teil.right, Teil.bottom);
          FGemalt = Zeichnen(FPuffer.get(), W, H, Dpi);
          // Lifts the clip, as the DC lives on and a later full drawing would otherwise be cut to
          // this part.
          SelectClipRgn(FPuffer.get(), nullptr);
          FPufferDpi = Dpi;
          FPufferFarben = Jetzt;
          FPufferZeilenhoehe = FZeilenhoehe;
          BitBlt(Dc, Teil.left, Teil.top, Teil.right - Teil.left, Teil.bottom - Teil.top, FPuffer.get(), Teil.left,
                 Teil.top, SRCCOPY);
        } else {
          // Without a memory DC the picture is drawn straight into the window. FPuffer stays
          // empty, so the next painting tries again to make one.
          FPufferBild.reset();
          Zeichnen(Dc, W, H, Dpi);
        }
      }
      EndPaint(Handle(), &Malen);
      return;
    }
    default:
      TWinControl::WndProc(AMessage);
  }
}

TWuerfelbildForm::TWuerfelbildForm(TComponent* AOwner, TMenu* AMenue) : TForm(AOwner), FMenue(AMenue) {
  SetCaption(haupt::WuerfelbildTitel);
  OnResize = {this, &TWuerfelbildForm::FormResize};
  Ansage1.SetBounds(0, 0, 1, 1);
  // A first value for the restored place, in case it is asked for before a move or a resize.
  GetWindowRect(Handle(), &FNormal);
}

void TWuerfelbildForm::Oeffnen() {
  // ShowWindow is called directly here, so the flag is set by hand. SW_SHOWNA keeps the window's
  // current size and state and leaves the active window alone.
  FVisible = true;
  ShowWindow(Handle(), SW_SHOWNA);
}

void TWuerfelbildForm::FormResize(TObject*) {
  Bild.SetBounds(0, 0, ClientWidth(), ClientHeight());
  // The layout follows the client's size, so a resize can shift every part and the whole picture
  // is marked.
  InvalidateRect(Bild.Handle(), nullptr, FALSE);
}

void TWuerfelbildForm::NormalMerken() {
  // Maximised or minimised, FNormal keeps the last normal place, which is what gets stored for the
  // next start.
  if (WindowState() == TWindowState::wsNormal) GetWindowRect(Handle(), &FNormal);
}

void TWuerfelbildForm::WndProc(TMessage& AMessage) {
  if (AMessage.Msg == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(AMessage.LParam) == Ansage1.Handle()) {
    // The brush is a member because the system uses it after this message has returned; it is made
    // again only when the colour differs.
    if (const COLORREF Farbe = Bild.Grundfarbe(); !FGrund || Farbe != FGrundfarbe) {
      FGrund.reset(CreateSolidBrush(Farbe));
      FGrundfarbe = Farbe;
    }
    AMessage.Result = reinterpret_cast<LRESULT>(FGrund.get());
    return;
  }
  TForm::WndProc(AMessage);
  // Checked after the base class has handled the message, so that the window's state and place are
  // read once that is done.
  if (AMessage.Msg == WM_SIZE || AMessage.Msg == WM_MOVE) NormalMerken();
  // The colours of high contrast or of the system are read at each painting.
  if (AMessage.Msg == WM_SETTINGCHANGE || AMessage.Msg == WM_SYSCOLORCHANGE) {
    InvalidateRect(Bild.Handle(), nullptr, FALSE);
  }
}

bool TWuerfelbildForm::PreProcessKey(const MSG& AMessage) {
  if (AMessage.message != WM_KEYDOWN && AMessage.message != WM_SYSKEYDOWN) return TForm::PreProcessKey(AMessage);
  const auto Taste = static_cast<std::uint16_t>(AMessage.wParam);
  // A modifier alone is no shortcut; it is counted below through its state when another key
  // arrives.
  if (Taste == VK_SHIFT || Taste == VK_CONTROL || Taste == VK_MENU) return false;
  const bool Umschalt = Gedrueckt(VK_SHIFT), Strg = Gedrueckt(VK_CONTROL), Alt = Gedrueckt(VK_MENU);
  if (Taste == VK_ESCAPE && !Umschalt && !Strg && !Alt) {
    Close();
    return true;
  }
  // Alt+F4 is the system's close of this window; the main window's Beenden would end the
  // program.
  if (Taste == VK_F4 && Alt) return false;
  // Builds the value the menu compares: Ctrl+Shift+S becomes the code for S with scCtrl and
  // scShift added. Without a menu the result is false.
  TShortCut Gedrueckte = ShortCut(Taste);
  if (Umschalt) Gedrueckte |= scShift;
  if (Strg) Gedrueckte |= scCtrl;
  if (Alt) Gedrueckte |= scAlt;
  return FMenue && FMenue->IsShortCut(Gedrueckte);
}
