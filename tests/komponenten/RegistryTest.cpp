/*
 * Checks TRegistry against the real HKEY_CURRENT_USER, under one scratch key that the tests share,
 * so two runs under the same user must not overlap. Raw Win32 calls stand on the other side of
 * most tests: PutRaw plants values of chosen type and length for TRegistry to read, and the write
 * tests look at the stored bytes with RegGetValueW, so a mistake made alike in writing and reading
 * still shows. Failures come in two forms, a false or empty result and an ERegistryException;
 * Raised turns the second into text that a test can compare.
 */
#include "komponenten/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Has no leading backslash, as the Win32 calls need it; tests that want TRegistry to start from
// the root put one in front.
const wchar_t kScratch[] = L"DadomatRegistryTestScratch";

// Every test starts and ends without the scratch key, whatever an earlier run left behind.
class RegistryTest : public ::testing::Test {
protected:
  // With no such key this just returns an error code, which nobody needs to look at.
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kScratch); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kScratch); }

  // Creates the key if it is missing and replaces a value of the same name, so a table can store
  // row after row under one name. ABytes counts bytes and is stored as given, with no null added.
  // A failed ASSERT leaves only this function: the test is marked as failed, but its body goes on.
  static void PutRaw(const wchar_t* AName, DWORD AType, const void* AData, DWORD ABytes) {
    UniqueHkey Key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              Key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(Key.get(), AName, 0, AType, static_cast<const BYTE*>(AData), ABytes),
              ERROR_SUCCESS);
  }

  // Opens a handle of its own, so the answer does not depend on the state of the TRegistry under
  // test. An empty ASub asks for the scratch key itself.
  static bool ScratchExists(const std::wstring& ASub = L"") {
    UniqueHkey Key;
    const std::wstring Path = ASub.empty() ? kScratch : std::wstring(kScratch) + L"\\" + ASub;
    return RegOpenKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_READ, Key.put()) == ERROR_SUCCESS;
  }

  // The message of the ERegistryException that AAction raises, or "(nothing raised)".
  static std::wstring Raised(const std::function<void()>& AAction) {
    // Other exception types pass through and fail the test in gtest.
    try {
      AAction();
    } catch (const ERegistryException& E) {
      return E.Message();
    }
    return L"(nothing raised)";
  }
};

TEST_F(RegistryTest, WriteStringStoresTerminatedRegSz) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(kScratch, true));
    Reg.WriteString(L"Name", L"Würfel");
  }
  wchar_t Buffer[32];
  // Makes every untouched unit 0xCCCC, which the last check looks for right behind the null.
  std::memset(Buffer, 0xCC, sizeof(Buffer));
  DWORD Type = 0xDEAD;
  // Goes in as the buffer's size in bytes and comes back as the size of the data.
  DWORD Bytes = sizeof(Buffer);
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kScratch, L"Name", RRF_RT_ANY | RRF_NOEXPAND, &Type,
                         Buffer, &Bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(Type, static_cast<DWORD>(REG_SZ));
  // Six letters and the null, 14 bytes in all.
  EXPECT_EQ(Bytes, 7u * sizeof(wchar_t));
  EXPECT_EQ(std::wstring(Buffer, 6), L"Würfel");
  EXPECT_EQ(Buffer[6], L'\0');
  EXPECT_EQ(Buffer[7], static_cast<wchar_t>(0xCCCC)) << "wrote past the text and its null";
}

TEST_F(RegistryTest, WriteIntegerStoresDword) {
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(kScratch, true));
    Reg.WriteInteger(L"Zahl", -2);
  }
  DWORD Value = 0xCCCCCCCC;
  DWORD Type = 0xDEAD;
  DWORD Bytes = sizeof(Value);
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kScratch, L"Zahl", RRF_RT_ANY, &Type, &Value, &Bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(Type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(Bytes, 4u);
  // -2 in two's complement: the sign survives as the same 32 bits.
  EXPECT_EQ(Value, 0xFFFFFFFEu);
}

// A row of both read tables. Bytes is kept apart from Data's length so that a row can store half a
// character or nothing.
struct ReadCase {
  const char* What;
  DWORD Type;
  std::wstring Data;  // raw bytes, as wide units
  DWORD Bytes;        // how many bytes of Data are stored
  // The integer table uses it only as a flag: L"" there means that the read succeeds, and the
  // number is compared with Minus.
  const wchar_t* Text;     // expected text, or null when an exception is expected
  const wchar_t* Message;  // expected exception message
};

// Lengths are given wherever a row needs its null, since a wstring made from a plain literal stops
// before it: L"abc\0" with 4 units makes 8 bytes. In the odd row, 3 bytes hold the whole 'a' and
// half of the 'b', and only "a" comes back. The type counts even without data: an empty binary
// raises instead of reading as empty text.
TEST_F(RegistryTest, ReadStringTable) {
  const DWORD One = 1;
  const ReadCase Cases[] = {
      {"plain text", REG_SZ, std::wstring(L"abc\0", 4), 8, L"abc", nullptr},
      {"expandable text is not expanded", REG_EXPAND_SZ, std::wstring(L"%TEMP%\0", 7), 14,
       L"%TEMP%", nullptr},
      {"empty text", REG_SZ, std::wstring(L"\0", 1), 2, L"", nullptr},
      {"no stored null", REG_SZ, L"xyz", 6, L"xyz", nullptr},
      {"odd byte count", REG_SZ, L"ab", 3, L"a", nullptr},
      {"text cut at its first null", REG_SZ, std::wstring(L"a\0b\0", 4), 8, L"a", nullptr},
      {"dword", REG_DWORD, std::wstring(reinterpret_cast<const wchar_t*>(&One), 2), 4, nullptr,
       L"Ungültiger Datentyp für 'V'"},
      {"binary", REG_BINARY, L"ab", 4, nullptr, L"Ungültiger Datentyp für 'V'"},
      {"empty binary", REG_BINARY, L"", 0, nullptr, L"Ungültiger Datentyp für 'V'"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    PutRaw(L"V", C.Type, C.Data.data(), C.Bytes);
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(kScratch, false));
    if (C.Text) {
      // Not empty, so that the "empty text" row proves an assignment and not just the starting
      // value.
      std::wstring Got = L"sentinel";
      EXPECT_EQ(Raised([&] { Got = Reg.ReadString(L"V"); }), L"(nothing raised)");
      EXPECT_EQ(Got, C.Text);
    } else {
      EXPECT_EQ(Raised([&] { Reg.ReadString(L"V"); }), C.Message);
    }
  }
}

// A missing text reads as empty, while a missing integer raises, as the end of ReadIntegerTable
// shows.
TEST_F(RegistryTest, ReadStringOfMissingValueIsEmpty) {
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(kScratch, true));
  EXPECT_FALSE(Reg.ValueExists(L"Fehlt"));
  EXPECT_EQ(Reg.ReadString(L"Fehlt"), L"");
}

// Which message comes depends on size before type. L"1\0" is 4 bytes, fits an integer and is
// refused for its type; L"12\0" is 6 bytes, does not fit and fails as a fetch error. A REG_DWORD
// of only 2 bytes has the right type but is a fetch error too.
TEST_F(RegistryTest, ReadIntegerTable) {
  // The lowest int, so a read that lost the sign bit would show.
  const DWORD Minus = 0x80000000u;
  const unsigned long long Wide = 7;
  const ReadCase Cases[] = {
      {"dword", REG_DWORD, std::wstring(reinterpret_cast<const wchar_t*>(&Minus), 2), 4, L"",
       nullptr},
      {"qword is larger than an integer", REG_QWORD,
       std::wstring(reinterpret_cast<const wchar_t*>(&Wide), 4), 8, nullptr,
       L"Fehler beim Holen der Daten für 'V'"},
      {"short text", REG_SZ, std::wstring(L"1\0", 2), 4, nullptr, L"Ungültiger Datentyp für 'V'"},
      {"empty text", REG_SZ, std::wstring(L"\0", 1), 2, nullptr, L"Ungültiger Datentyp für 'V'"},
      {"one byte of binary", REG_BINARY, L"\x0007", 1, nullptr, L"Ungültiger Datentyp für 'V'"},
      {"longer text", REG_SZ, std::wstring(L"12\0", 3), 6, nullptr,
       L"Fehler beim Holen der Daten für 'V'"},
      {"two-byte dword", REG_DWORD, L"\x0005", 2, nullptr, L"Fehler beim Holen der Daten für 'V'"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    PutRaw(L"V", C.Type, C.Data.data(), C.Bytes);
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(kScratch, false));
    if (C.Text) {
      int Got = 12345;
      EXPECT_EQ(Raised([&] { Got = Reg.ReadInteger(L"V"); }), L"(nothing raised)");
      EXPECT_EQ(Got, static_cast<int>(Minus));
    } else {
      EXPECT_EQ(Raised([&] { Reg.ReadInteger(L"V"); }), C.Message);
    }
  }
  // The key still exists from the last row; only the value is missing.
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(kScratch, false));
  EXPECT_EQ(Raised([&] { Reg.ReadInteger(L"Fehlt"); }), L"Fehler beim Holen der Daten für 'Fehlt'");
}

TEST_F(RegistryTest, WritesThroughReadOnlyKeyAreRefused) {
  // Four bytes take in the literal's own null.
  PutRaw(L"V", REG_SZ, L"a", 4);
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKeyReadOnly(kScratch));
  EXPECT_EQ(Reg.ReadString(L"V"), L"a");
  EXPECT_EQ(Raised([&] { Reg.WriteString(L"W", L"x"); }), L"Fehler beim Setzen der Daten für 'W'");
  EXPECT_EQ(Raised([&] { Reg.WriteInteger(L"I", 1); }), L"Fehler beim Setzen der Daten für 'I'");
  // Deleting reports the refusal by its result, where the two writes raise.
  EXPECT_FALSE(Reg.DeleteValue(L"V"));
  EXPECT_TRUE(Reg.ValueExists(L"V"));
}

// Asking for a value or for the names gives a plain "no" or an empty list; writing, and reading an
// integer, raise.
TEST_F(RegistryTest, WithoutOpenKeyNothingIsReadOrWritten) {
  TRegistry Reg;
  EXPECT_FALSE(Reg.ValueExists(L"V"));
  EXPECT_TRUE(Reg.GetValueNames().empty());
  EXPECT_EQ(Raised([&] { Reg.WriteString(L"V", L"x"); }), L"Fehler beim Setzen der Daten für 'V'");
  EXPECT_EQ(Raised([&] { Reg.ReadInteger(L"V"); }), L"Fehler beim Holen der Daten für 'V'");
}

TEST_F(RegistryTest, OpenKeyCreatesOnlyWhenAsked) {
  TRegistry Reg;
  EXPECT_FALSE(Reg.OpenKey(kScratch, false));
  // A failed open leaves no current key behind.
  EXPECT_EQ(Reg.CurrentKey(), nullptr);
  EXPECT_FALSE(ScratchExists());
  EXPECT_TRUE(Reg.OpenKey(kScratch, true));
  EXPECT_TRUE(ScratchExists());
  // The scratch key is now the open one, so without the backslash this would look for a scratch
  // key inside itself.
  EXPECT_TRUE(Reg.KeyExists(std::wstring(L"\\") + kScratch));
}

TEST_F(RegistryTest, PathsAreRelativeToOpenKeyUnlessTheyStartWithBackslash) {
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(kScratch, true));
  // Relative to the key opened just before, so this creates Unter below the scratch key.
  ASSERT_TRUE(Reg.OpenKey(L"Unter", true));
  EXPECT_TRUE(ScratchExists(L"Unter"));
  Reg.WriteString(L"V", L"unten");
  EXPECT_TRUE(Reg.KeyExists(std::wstring(L"\\") + kScratch + L"\\Unter"));
  EXPECT_FALSE(Reg.KeyExists(L"Unter")) << "relative to Unter itself";
  ASSERT_TRUE(Reg.OpenKey(std::wstring(L"\\") + kScratch, false));
  // V was written in Unter; not finding it shows that the absolute path really changed the current
  // key.
  EXPECT_FALSE(Reg.ValueExists(L"V"));
  EXPECT_TRUE(Reg.KeyExists(L"Unter"));
}

TEST_F(RegistryTest, ValueNamesAndDeleteValue) {
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKey(kScratch, true));
  EXPECT_TRUE(Reg.GetValueNames().empty());
  // Value names may be far longer than the 255 characters of a key name, so a name buffer sized
  // for keys would fail here.
  const std::wstring Long(300, L'n');
  Reg.WriteString(L"A", L"1");
  Reg.WriteInteger(Long, 2);
  auto Names = Reg.GetValueNames();
  // The registry promises no order of enumeration. Sorted, 'A' (65) comes before 'n' (110).
  std::sort(Names.begin(), Names.end());
  ASSERT_EQ(Names.size(), 2u);
  EXPECT_EQ(Names[0], L"A");
  EXPECT_EQ(Names[1], Long);
  EXPECT_TRUE(Reg.DeleteValue(L"A"));
  EXPECT_FALSE(Reg.DeleteValue(L"A"));
  EXPECT_FALSE(Reg.ValueExists(L"A"));
  EXPECT_EQ(Reg.GetValueNames().size(), 1u);
}

TEST_F(RegistryTest, DeleteKeyTakesSubkeysAlong) {
  {
    TRegistry Reg;
    // Creates the levels in between as well, so the key to be deleted has a subkey with a subkey
    // of its own.
    ASSERT_TRUE(Reg.OpenKey(std::wstring(kScratch) + L"\\a\\b", true));
    Reg.WriteString(L"V", L"x");
  }
  // A fresh object with no key open, so kScratch is taken from the root.
  TRegistry Reg;
  EXPECT_TRUE(Reg.DeleteKey(kScratch));
  EXPECT_FALSE(ScratchExists());
  // Deleting a key that is already gone is reported as false.
  EXPECT_FALSE(Reg.DeleteKey(kScratch));
  EXPECT_FALSE(Reg.DeleteKey(L"")) << "an empty path must never delete the root's contents";
}

}  // namespace
