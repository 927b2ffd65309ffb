/*
 * Plain string rules for error texts, without any window call.
 */
#include "komponenten/ErrorText.h"

std::wstring ErrorBoxText(std::wstring_view AMessage) {
  std::wstring Text(AMessage);
  // Compares character codes: "Fehler" gains a full stop, "Fehler!" does not.
  if (!Text.empty() && Text.back() > L'.') Text += L'.';
  return Text;
}

std::wstring_view WithoutLineEnd(std::wstring_view AText) {
  while (!AText.empty() && (AText.back() == L'\n' || AText.back() == L'\r' || AText.back() == L' ')) {
    AText.remove_suffix(1);
  }
  return AText;
}
