#pragma once
// TWuerfelbildForm, "Würfelbild": the last roll as dice, in a window of its own that a player
// can drag to a second screen or a projector. It shows what the main window hands it and
// keeps no log of its own; its keys are the main window's, and it never takes the focus by
// itself. Its geometry and line are window-free (haupt/WuerfelbildLayout.*).
#include "haupt/WuerfelbildLayout.h"
#include "komponenten/Form.h"
#include "komponenten/Handles.h"
#include "komponenten/LiveRegion.h"
#include "komponenten/Menu.h"

#include <array>
#include <cstdint>
#include <string>

namespace haupt {

inline constexpr wchar_t WuerfelbildTitel[] = L"Würfelbild";

// Its values under the settings' key, beside the six of the appearance; written at the
// program's close, read at its start.
inline constexpr wchar_t WertBildOffen[] = L"WuerfelbildOffen";
inline constexpr wchar_t WertBildMaximiert[] = L"WuerfelbildMaximiert";
inline constexpr wchar_t WertBildLinks[] = L"WuerfelbildLinks";
inline constexpr wchar_t WertBildOben[] = L"WuerfelbildOben";
inline constexpr wchar_t WertBildBreite[] = L"WuerfelbildBreite";
inline constexpr wchar_t WertBildHoehe[] = L"WuerfelbildHoehe";

// What was stored; a value that is missing or not a DWORD counts as not there.
struct WuerfelbildOrt {
  bool Offen = false;
  bool Maximiert = false;
  bool MitRechteck = false;  // all four of the place's values were there
  RECT Rechteck{};           // the restored place, in screen coordinates
};
WuerfelbildOrt WuerfelbildOrtLesen();
// Failures are let go: a place that cannot be kept costs the player a drag, not an error box.
void WuerfelbildOrtSchreiben(const WuerfelbildOrt& AOrt);

}  // namespace haupt

// The picture itself: a static, so that a screen reader finds it as text named with the roll's
// announcement, painted by us.
class TWuerfelbildFlaeche : public TWinControl {
public:
  explicit TWuerfelbildFlaeche(TComponent* AOwner);

  // A roll (AAnzahl dice, 1 to 5) or, with AAnzahl 0, none; AName is what a screen reader reads.
  void Zeigen(std::uint32_t ANummer, const int* AWuerfel, int AAnzahl, const std::wstring& AName);
  // The result area's background colour; the picture is drawn on it.
  void SetHintergrund(TColor AFarbe);
  // The colour the picture is drawn on now: the chosen one, or the system's in high contrast.
  COLORREF Grundfarbe() const;
  int Anzahl() const { return FAnzahl; }
  const std::wstring& Zeile() const { return FZeile; }

  // Draws the whole picture into ADc, AWidth x AHeight pixels at ADpi; gives where its parts went.
  haupt::BildLage Zeichnen(HDC ADc, int AWidth, int AHeight, int ADpi) const;

protected:
  void WndProc(TMessage& AMessage) override;

private:
  void Malen();
  // Where the picture's parts go at the client's size now, with the line height last measured.
  haupt::BildFarben Farben() const;
  int BildDpi() const;

  std::array<int, 5> FWuerfel{};
  int FAnzahl = 0;
  // The line's font, made again only when its height changes: a new font each painting cost
  // the glyphs' rendering each time.
  mutable UniqueHfont FSchrift;
  mutable int FSchriftHoehe = 0;
  mutable int FZeilenhoehe = 0;
  std::wstring FZeile;
  TColor FHintergrund = clWhite;
  // The picture as last painted, kept off screen while the client's size, DPI and colours stay,
  // so that a roll, which paints inside its own step, draws and copies only the dice and lines
  // that change instead of making a bitmap and copying the whole client each time.
  UniqueHbitmap FPufferBild;
  UniqueMemoryDc FPuffer;
  int FPufferBreite = 0, FPufferHoehe = 0, FPufferDpi = 0, FPufferZeilenhoehe = 0;
  haupt::BildFarben FPufferFarben;
  haupt::BildLage FGemalt;
};

class TWuerfelbildForm : public TForm {
public:
  // AMenue: the menu whose shortcuts the window's keys reach (the main window's).
  TWuerfelbildForm(TComponent* AOwner, TMenu* AMenue);

  TWuerfelbildFlaeche Bild{this};
  // A reader takes live-region events only from the window in front: while this one is, the
  // main window speaks through this pixel in the picture's corner instead of its own.
  TLiveRegion Ansage1{this};

  // Shows the window in its state (maximised stays maximised) without activating it.
  void Oeffnen();
  // The restored place, kept as the window is moved and sized while neither maximised nor
  // minimised.
  const RECT& NormalRechteck() const { return FNormal; }

  bool PreProcessKey(const MSG& AMessage) override;

protected:
  void WndProc(TMessage& AMessage) override;

private:
  void FormResize(TObject* Sender);
  void NormalMerken();

  TMenu* FMenue;
  RECT FNormal{};
  // The live region's pixel, in the picture's background colour.
  UniqueHbrush FGrund;
  COLORREF FGrundfarbe = 0;
};
