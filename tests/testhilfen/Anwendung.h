#pragma once
// The application object of a test executable that builds forms: made when its tests begin,
// inside main, as the program makes it in its entry, and gone once they have ended.
#include <gtest/gtest.h>

#include <memory>

#include "komponenten/Application.h"
#include "utils/Identitaet.h"

namespace testhilfen {

class AnwendungsUmgebung : public ::testing::Environment {
public:
  void SetUp() override { FAnwendung = std::make_unique<TApplication>(kFensterklasse); }
  void TearDown() override {
    FAnwendung->DestroyForms();
    FAnwendung->Finalize();
    FAnwendung.reset();
  }

private:
  std::unique_ptr<TApplication> FAnwendung;
};

// Registering only: the object itself is made in SetUp.
inline ::testing::Environment* const Anwendung =
    ::testing::AddGlobalTestEnvironment(new AnwendungsUmgebung);

}  // namespace testhilfen
