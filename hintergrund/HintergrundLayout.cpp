/*
 * Turns measured text sizes into the dialog's rectangles: the two buttons fix the client width,
 * the list fills it, and the buttons then move below the list.
 */
#include "hintergrund/HintergrundLayout.h"

namespace hintergrund {

std::wstring BreitesteBeschriftung(const std::vector<std::wstring>& Beschriftungen) {
  std::wstring Breiteste;
  for (const std::wstring& B : Beschriftungen) {
    if (B.size() > Breiteste.size()) Breiteste = B;
  }
  return Breiteste;
}

DialogLage DialogBerechnen(const DialogMasse& M) {
  DialogLage L;
  L.Button1 = {M.Rand, 0, M.ButtonWidth, M.ButtonHeight};
  // With Rand 8 and ButtonWidth 75 the second button starts at 2 * 8 + 75 = 91, the client is 91 +
  // 75 + 8 = 174 wide and the list 158.
  L.Button2 = {2 * L.Button1.Left + L.Button1.Width, 0, M.ButtonWidth, M.ButtonHeight};
  L.ClientWidth = L.Button2.Left + L.Button2.Width + L.Button1.Left;

  L.ListBox = {M.Rand, M.Rand, L.ClientWidth - 2 * M.Rand, ListenZeilen * M.ListTextHeight};

  L.Button1.Top = L.ListBox.Top + L.ListBox.Height + M.Rand;
  L.Button2.Top = L.Button1.Top;
  L.ClientHeight = L.Button1.Top + L.Button1.Height + M.Rand;
  return L;
}

Position DialogPosition(Groesse Bildschirm, Groesse Dialog) {
  const int Top = (Bildschirm.Height - Dialog.Height) / 2 - 1;
  const int Left = (Bildschirm.Width - Dialog.Width) / 2 - 1;
  return {Left < 0 ? 0 : Left, Top < 0 ? 0 : Top};
}

}  // namespace hintergrund
