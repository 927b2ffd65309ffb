/*
 * Runs two string helpers through tables of inputs and expected results: one strips blanks and
 * control characters from both ends, the other builds a separated list.
 */
#include "registry/KsRegistryText.h"

#include <gtest/gtest.h>

namespace {

TEST(Trim, Table) {
  // The last input needs its explicit length of 3; taken as a plain literal it would end at its
  // first null and test an empty string.
  const std::pair<std::wstring, std::wstring> Cases[] = {
      {L"  a b  ", L"a b"}, {L"\t\r\nx\x01", L"x"}, {L"   ", L""}, {L"", L""},
      {L"\x00A0y\x00A0", L"\x00A0y\x00A0"},  // no-break space is above U+0020: kept
      {std::wstring(L"\0z\0", 3), L"z"},
  };
  for (const auto& [In, Out] : Cases) {
    EXPECT_EQ(registry::Trim(In), Out) << testing::PrintToString(In);
  }
}

struct JoinCase {
  const char* What;
  std::wstring Text;
  std::vector<std::wstring> Params;
  std::wstring Joined;
};

TEST(JoinParameterList, Table) {
  // Given text is returned untrimmed.
  const JoinCase Cases[] = {
      {"given text wins", L" eigen ", {L"a", L"b"}, L" eigen "},
      {"no parameters", L"", {}, L""},
      {"one", L"", {L"a"}, L"a"},
      {"three", L"", {L"a", L"b", L"c"}, L"a|b|c"},
      {"blank middle one", L"", {L"a", L"  ", L"c"}, L"a|c"},
      {"blank last one leaves the separator", L"", {L"a", L" "}, L"a|"},
      {"blank first one", L"", {L"", L"b"}, L"b"},
      {"each trimmed", L"", {L" a ", L"\tb"}, L"a|b"},
      {"all blank", L"", {L" ", L""}, L""},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(registry::JoinParameterList(C.Text, C.Params), C.Joined) << C.What;
  }
}

}  // namespace
