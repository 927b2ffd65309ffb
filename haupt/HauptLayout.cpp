#include "haupt/HauptLayout.h"

namespace haupt {

SchalterLage SchalterBerechnen(const SchalterMasse& M) {
  SchalterLage L;
  L.StatusBar = {0, M.ClientHeight - M.StatusBarHeight, M.ClientWidth, M.StatusBarHeight};

  const int Breite = Skaliert(ButtonBreite, M.Dpi);

  const int Abstand = Skaliert(ButtonAbstand, M.Dpi);
  // Scaling the three gaps one by one keeps them equal where rounding would not.
  const int Freiraum = Skaliert(MemoOben, M.Dpi) + 2 * Abstand;
  static_assert(MemoFreiraum == MemoOben + 2 * ButtonAbstand);

  L.Memo.Top = Skaliert(MemoOben, M.Dpi);
  L.Memo.Height = M.ClientHeight - M.ButtonHeight - Freiraum - M.StatusBarHeight;

  const int Luecke = (M.ClientWidth - ButtonAnzahl * Breite) / (ButtonAnzahl + 1);
  const int ButtonTop = L.Memo.Top + L.Memo.Height + Abstand;
  int Left = Luecke;
  for (Rechteck& B : L.Buttons) {
    B = {Left, ButtonTop, Breite, M.ButtonHeight};
    Left += Breite + Luecke;
  }

  // The result area spans the second to the fourth button, centred above the row.
  L.Memo.Left = L.Buttons[1].Left;
  L.Memo.Width = L.Buttons[3].Left + L.Buttons[3].Width - L.Memo.Left;
  return L;
}

Groesse FensterGroesse(const Arbeitsbereich& A) {
  return {A.Width, A.Height * 80 / 100};
}

Position FensterPosition(const Arbeitsbereich& A, Groesse Fenster, bool Maximiert) {
  if (Maximiert) return {A.Left, A.Top};
  return {(A.Width - Fenster.Width) / 2 + A.Left, (A.Height - Fenster.Height) / 2 + A.Top};
}

}  // namespace haupt
