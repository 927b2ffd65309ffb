/*
 * Table tests for two text helpers: one matches a window title by its ending, the other strips
 * ampersands from a caption.
 */
#include "utils/KsUtilsText.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
  const wchar_t* Title;
  const wchar_t* Text;
  bool Match;
};

// The match is case-sensitive, and only the first occurrence counts: in "Dadomat V1.01 und Dadomat
// V1.01" it sits at 0 and does not reach the end, so the result is false. An empty title or text
// never matches.
TEST(TitleEndsWithFirstOccurrence, Table) {
  const TitleCase Cases[] = {
      {L"Dadomat V1.01", L"Dadomat V1.01", true},
      {L"Würfeln - Dadomat V1.01", L"Dadomat V1.01", true},
      {L"Dadomat V1.01 - Hilfe", L"Dadomat V1.01", false},
      {L"dadomat v1.01", L"Dadomat V1.01", false},
      {L"Dadomat V1.01 und Dadomat V1.01", L"Dadomat V1.01", false},
      {L"Dadomat V1.0", L"Dadomat V1.01", false},
      {L"", L"Dadomat V1.01", false},
      {L"Dadomat V1.01", L"", false},
      {L"", L"", false},
      {L"aaa", L"aa", false},  // first occurrence at 1 overlaps the one that ends the title
      {L"xaa", L"aa", true},
  };
  for (const auto& C : Cases) {
    // PrintToString makes the wide strings printable in the narrow failure message.
    EXPECT_EQ(utils::TitleEndsWithFirstOccurrence(C.Title, C.Text), C.Match)
        << "title \"" << testing::PrintToString(std::wstring(C.Title)) << "\" text "
        << testing::PrintToString(std::wstring(C.Text));
  }
}

// Every ampersand goes, doubled ones too: "a&&b" gives "ab", not "a&b".
TEST(RemoveAccelerators, Table) {
  const std::pair<const wchar_t*, const wchar_t*> Cases[] = {
      {L"O&K", L"OK"},         {L"&Abbrechen", L"Abbrechen"}, {L"&&", L""},
      {L"a&&b", L"ab"},        {L"Ende&", L"Ende"},          {L"", L""},
      {L"&Würfel &1", L"Würfel 1"},
  };
  for (const auto& [In, Out] : Cases) {
    EXPECT_EQ(utils::RemoveAccelerators(In), Out) << testing::PrintToString(std::wstring(In));
  }
}

}  // namespace
