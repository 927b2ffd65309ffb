// The updater's hand-off file as it lands on disk under Wine: bytes, code page, leftovers.
#include "haupt/HauptHilfe.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "utils/KsDateien.h"
#include "testhilfen/Win32Hilfen.h"

namespace {

using testhilfen::ReadBytes;
using testhilfen::ScopedEnv;
using testhilfen::ScratchDir;

// The expected bytes hold for code page 1252 only; a skip in SetUp keeps the test body from
// running. Dir must be declared before Pfad, which is built from it.
class Uebergabedatei : public ::testing::Test {
protected:
  void SetUp() override {
    if (GetACP() == CP_UTF8) GTEST_SKIP() << "the expectations below are written for an ANSI code page";
    if (GetACP() != 1252) GTEST_SKIP() << "no expectations for code page " << GetACP();
  }
  ScratchDir Dir{L"uebergabe "};
  std::wstring Pfad = Dir.Path() + L"Dadomat.cfg";
};

TEST_F(Uebergabedatei, DefaultFontGivesFiveLinesStartingDirectlyWithD) {
  ASSERT_TRUE(haupt::SchreibeUebergabeDatei(
      Pfad, haupt::UebergabeInhalt(L"Dadomat V1.01", L"C:\\Programme\\Dadomat\\Dadomat.exe", 14, L"Arial")));
  // The first line is fixed and the second is the title passed in; they merely coincide here. The
  // next case, with another title, tells them apart.
  EXPECT_EQ(ReadBytes(Pfad),
            "Dadomat V1.01\r\nDadomat V1.01\r\nC:\\Programme\\Dadomat\\Dadomat.exe\r\nDadomat\r\n14 Arial\r\n");
}

TEST_F(Uebergabedatei, CharactersOutsideTheCodePageAreReplaced) {
  ASSERT_TRUE(haupt::SchreibeUebergabeDatei(
      Pfad, haupt::UebergabeInhalt(L"Würfel", L"C:\\W\u00fcrfel\\\u65e5\u672c\\\u0100.exe", -12, L"Courier New")));
  // Code page 1252 has ü as the byte FC. The two Japanese characters become one question mark
  // each, while U+0100 falls back to its best fit, a plain A.
  EXPECT_EQ(ReadBytes(Pfad),
            "Dadomat V1.01\r\nW\xFCrfel\r\nC:\\W\xFCrfel\\??\\A.exe\r\nDadomat\r\n-12 Courier New\r\n");
}

TEST_F(Uebergabedatei, AReadOnlyLeftoverIsReplaced) {
  // Longer than the new content, so any bytes left over from the old file would show in the
  // comparison.
  ASSERT_TRUE(testhilfen::WriteBytes(Pfad, std::string(500, 'x')));
  ASSERT_TRUE(SetFileAttributesW(Pfad.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(haupt::SchreibeUebergabeDatei(Pfad, haupt::UebergabeInhalt(L"T", L"P", 8, L"F")));
  EXPECT_EQ(ReadBytes(Pfad), "Dadomat V1.01\r\nT\r\nP\r\nDadomat\r\n8 F\r\n");
}

TEST_F(Uebergabedatei, AMissingTempDirectoryFails) {
  // Both variables are redirected, so neither can lead to the real temporary directory.
  ScopedEnv Tmp(L"TMP", Dir.Path() + L"gibt es nicht");
  ScopedEnv Temp(L"TEMP", Dir.Path() + L"gibt es nicht");
  const std::wstring ImTemp = utils::GetTempDir() + L"Dadomat.cfg";
  EXPECT_EQ(ImTemp, Dir.Path() + L"gibt es nicht\\Dadomat.cfg");
  EXPECT_FALSE(haupt::SchreibeUebergabeDatei(ImTemp, haupt::UebergabeInhalt(L"T", L"P", 8, L"F")));
  // The failed write must not have created the file either.
  EXPECT_EQ(GetFileAttributesW(ImTemp.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
