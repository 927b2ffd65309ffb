#include "haupt/Ansage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WurfAnsage, EachNumberOfDiceIsWordedForListening) {
  const struct {
    std::uint32_t Nummer;
    std::vector<int> Wuerfel;
    const wchar_t* Erwartet;
  } Cases[] = {
      {12, {6, 1, 3, 3, 5}, L"Wurf 12: 6, 1, 3, 3, 5; Summe 18"},
      {3, {4}, L"Wurf 3: 4"},
      {1, {1, 1}, L"Wurf 1: 1, 1; Summe 2"},
      {7, {6, 6, 6}, L"Wurf 7: 6, 6, 6; Summe 18"},
      {100000, {2, 5, 1, 6}, L"Wurf 100000: 2, 5, 1, 6; Summe 14"},
      {4294967295u, {6, 6, 6, 6, 6}, L"Wurf 4294967295: 6, 6, 6, 6, 6; Summe 30"},
  };
  for (const auto& c : Cases) {
    EXPECT_EQ(haupt::WurfAnsage(c.Nummer, c.Wuerfel.data(), static_cast<int>(c.Wuerfel.size())), c.Erwartet)
        << "roll " << c.Nummer;
  }
}

}  // namespace
