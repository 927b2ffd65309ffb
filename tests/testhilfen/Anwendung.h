#pragma once
// The application object of a test executable that builds the program's forms, with the
// program's window class (testhilfen/AnwendungsUmgebung.h).
#include "testhilfen/AnwendungsUmgebung.h"
#include "utils/Identitaet.h"

namespace testhilfen {

// Registering only: the object itself is made in SetUp.
inline ::testing::Environment* const Anwendung =
    ::testing::AddGlobalTestEnvironment(new AnwendungsUmgebung(kFensterklasse));

}  // namespace testhilfen
