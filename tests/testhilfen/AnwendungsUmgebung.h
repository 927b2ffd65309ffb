#pragma once
// The application object of a test executable that builds forms: made when its tests begin,
// inside main, as the program makes it in its entry, and gone once they have ended. It is given
// the window class its forms are made with.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "komponenten/Application.h"

namespace testhilfen {

class AnwendungsUmgebung : public ::testing::Environment {
public:
  explicit AnwendungsUmgebung(std::wstring AFensterklasse) : FFensterklasse(std::move(AFensterklasse)) {}
  void SetUp() override { FAnwendung = std::make_unique<TApplication>(FFensterklasse); }
  void TearDown() override {
    FAnwendung->DestroyForms();
    FAnwendung->Finalize();
    FAnwendung.reset();
  }

private:
  std::wstring FFensterklasse;
  std::unique_ptr<TApplication> FAnwendung;
};

}  // namespace testhilfen
