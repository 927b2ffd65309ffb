#pragma once
// A window's rectangle on the screen, and rectangles compared as a whole: for the in-process
// tests that check that a re-layout moved nothing.
#include <windows.h>

inline RECT Rechteck(HWND AWindow) {
  RECT R{};
  GetWindowRect(AWindow, &R);
  return R;
}

inline bool operator==(const RECT& A, const RECT& B) {
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}
