#include "komponenten/ErrorText.h"

std::wstring ErrorBoxText(std::wstring_view AMessage) {
  std::wstring Text(AMessage);
  if (!Text.empty() && Text.back() > L'.') Text += L'.';
  return Text;
}
