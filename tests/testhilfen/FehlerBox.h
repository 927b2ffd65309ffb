#pragma once
// Stands in for an application's error box (TApplication::OnException): keeps the text of each
// error that would have been shown, so a case can count and read them without a box to close.
#include "komponenten/Component.h"

#include <exception>
#include <string>
#include <vector>

namespace testhilfen {

struct FehlerBox {
  void Melden(TObject*, const std::exception& AError) { Texte.push_back(ExceptionMessage(AError)); }
  std::vector<std::wstring> Texte;
};

}  // namespace testhilfen
