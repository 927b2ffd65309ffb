#include "haupt/HauptLayout.h"

namespace haupt {

SchalterLage SchalterBerechnen(const SchalterMasse& M) {
  SchalterLage L;
  L.StatusBar = {0, M.ClientHeight - M.StatusBarHeight, M.ClientWidth, M.StatusBarHeight};

  L.Memo.Top = MemoOben;
  L.Memo.Height = M.ClientHeight - M.ButtonHeight - MemoFreiraum - M.StatusBarHeight;

  const int Luecke = (M.ClientWidth - ButtonAnzahl * ButtonBreite) / (ButtonAnzahl + 1);
  const int ButtonTop = L.Memo.Top + L.Memo.Height + ButtonAbstand;
  int Left = Luecke;
  for (Rechteck& B : L.Buttons) {
    B = {Left, ButtonTop, ButtonBreite, M.ButtonHeight};
    Left += ButtonBreite + Luecke;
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
