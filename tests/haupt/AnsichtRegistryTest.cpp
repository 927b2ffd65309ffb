// The six appearance values against the real registry, in a scratch key of this process; and
// the start's marks of a load and of a save, on the program's own settings key.
#include "haupt/AnsichtRegistry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "komponenten/Handles.h"
#include "komponenten/Registry.h"

namespace {

using haupt::SchriftStil;
using haupt::SchriftWerte;

std::string Schmal(const std::wstring& Text) {
  std::string S;
  for (wchar_t C : Text) S += C < 128 ? static_cast<char>(C) : '?';
  return S;
}

// Fields a load never writes keep this, so a value read too early or too late shows.
const SchriftWerte Merkwerte{L"Merk", -7, 0x00123456u, 77, {true, true, true, true}};

class AnsichtRegistry : public ::testing::Test {
public:
  void SetUp() override {
    Pfad = L"Software\\DadomatTest-" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, Pfad.c_str());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Pfad.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, Roh.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_TRUE(Reg.OpenKey(L"\\" + Pfad, false));
  }
  void TearDown() override {
    Reg.CloseKey();
    Roh.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, Pfad.c_str());
  }

  void Dword(const wchar_t* Name, DWORD Wert) {
    ASSERT_EQ(RegSetValueExW(Roh.get(), Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Wert), 4),
              ERROR_SUCCESS);
  }
  void Text(const wchar_t* Name, const std::wstring& Wert) {
    ASSERT_EQ(RegSetValueExW(Roh.get(), Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Wert.c_str()),
                             static_cast<DWORD>((Wert.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  void Roh8(const wchar_t* Name, DWORD Typ) {
    const unsigned long long Wert = 14;
    ASSERT_EQ(RegSetValueExW(Roh.get(), Name, 0, Typ, reinterpret_cast<const BYTE*>(&Wert), 8),
              ERROR_SUCCESS);
  }

  // Loads and returns the registry's message, or "" when nothing was raised.
  std::wstring Laden(SchriftWerte& Schrift, int& Nr) {
    try {
      Nr = haupt::AnsichtLaden(Reg, Schrift);
    } catch (const ERegistryException& E) {
      return E.Message();
    }
    return {};
  }

  std::wstring Pfad;
  UniqueHkey Roh;
  TRegistry Reg;
};

TEST_F(AnsichtRegistry, AnEmptyKeyGivesTheDefaults) {
  SchriftWerte Schrift = Merkwerte;
  int Nr = -99;
  EXPECT_EQ(Laden(Schrift, Nr), L"");
  EXPECT_EQ(Schrift, (SchriftWerte{L"Arial", 14, 0xFF000008u, 0, {}}));
  EXPECT_EQ(Nr, 1);
  EXPECT_TRUE(Reg.GetValueNames().empty()) << "loading must write nothing";
}

struct GespeichertCase {
  const char* Name;
  SchriftWerte Schrift;
  int Nr;
  std::int32_t Stilbits;
};

TEST_F(AnsichtRegistry, SavingWritesSixTypedValuesThatLoadBack) {
  const GespeichertCase Cases[] = {
      {"bold italic underlined", {L"Courier New", 12, 0x000000FFu, 0, {true, true, true, false}}, 4, 7},
      {"bold", {L"Tahoma", 9, 0xFF000008u, 204, {true, false, false, false}}, 18, 2},
      {"italic", {L"Arial", 14, 0u, 255, {false, true, false, false}}, 0, 1},
      {"strike-out", {L"Lucida Console", 72, 0x00FFFFFFu, 2, {false, false, false, true}}, 1, 8},
      {"umlaut face", {L"Schrift für Würfel", 1, 0x00808080u, 161, {}}, 11, 0},
  };
  for (const GespeichertCase& C : Cases) {
    haupt::AnsichtSpeichern(Reg, C.Nr, C.Schrift);

    DWORD Typ = 0, Wert = 0, Bytes = 4;
    ASSERT_EQ(RegQueryValueExW(Roh.get(), L"FontStyle", nullptr, &Typ, reinterpret_cast<BYTE*>(&Wert), &Bytes),
              ERROR_SUCCESS) << C.Name;
    EXPECT_EQ(Typ, static_cast<DWORD>(REG_DWORD)) << C.Name;
    EXPECT_EQ(Wert, static_cast<DWORD>(C.Stilbits)) << C.Name;
    Bytes = 4;
    ASSERT_EQ(RegQueryValueExW(Roh.get(), L"FontColor", nullptr, &Typ, reinterpret_cast<BYTE*>(&Wert), &Bytes),
              ERROR_SUCCESS) << C.Name;
    EXPECT_EQ(Wert, C.Schrift.Color) << C.Name;
    wchar_t Name[64] = {};
    Bytes = sizeof(Name);
    ASSERT_EQ(RegQueryValueExW(Roh.get(), L"FontName", nullptr, &Typ, reinterpret_cast<BYTE*>(Name), &Bytes),
              ERROR_SUCCESS) << C.Name;
    EXPECT_EQ(Typ, static_cast<DWORD>(REG_SZ)) << C.Name;
    EXPECT_EQ(Bytes, (C.Schrift.Name.size() + 1) * sizeof(wchar_t)) << C.Name << ": with its zero";
    EXPECT_EQ(Reg.GetValueNames().size(), 6u) << C.Name;

    SchriftWerte Geladen = Merkwerte;
    int Nr = -99;
    EXPECT_EQ(Laden(Geladen, Nr), L"") << C.Name;
    EXPECT_EQ(Geladen, C.Schrift) << C.Name;
    EXPECT_EQ(Nr, C.Nr) << C.Name;
    SchriftWerte Gelesen{}, Uebernommen = Merkwerte;
    int Felder = -1;
    haupt::AnsichtLaden(Reg, Gelesen, &Felder);
    haupt::FelderUebernehmen(Gelesen, Felder, Uebernommen);
    EXPECT_EQ(Uebernommen, C.Schrift) << C.Name << ", fields counted: " << Felder;
  }
}

struct StoredCase {
  const wchar_t* Wert;
  DWORD Zahl;
  SchriftWerte Erwartet;
  int Nr;
};

TEST_F(AnsichtRegistry, OddStoredNumbersLoadWithoutError) {
  const SchriftWerte D{L"Arial", 14, 0xFF000008u, 0, {}};
  auto Mit = [&](auto Feld, auto Wert) {
    SchriftWerte S = D;
    S.*Feld = Wert;
    return S;
  };
  const StoredCase Cases[] = {
      {L"FontStyle", 2, Mit(&SchriftWerte::Stil, SchriftStil{true, false, false, false}), 1},
      {L"FontStyle", 1, Mit(&SchriftWerte::Stil, SchriftStil{false, true, false, false}), 1},
      {L"FontStyle", 16, D, 1},
      {L"FontStyle", 0xFFFFFFFFu, D, 1},
      {L"FontCharSet", 256, D, 1},
      {L"FontCharSet", 511, Mit(&SchriftWerte::CharSet, std::uint8_t{255}), 1},
      // The entry is clamped where it is selected, not here.
      {L"HintColor", 19, D, 19},
      {L"HintColor", static_cast<DWORD>(-5), D, -5},
      {L"FontSize", 0, Mit(&SchriftWerte::Size, 0), 1},
  };
  for (const StoredCase& C : Cases) {
    RegDeleteValueW(Roh.get(), L"FontStyle");
    RegDeleteValueW(Roh.get(), L"FontCharSet");
    RegDeleteValueW(Roh.get(), L"HintColor");
    RegDeleteValueW(Roh.get(), L"FontSize");
    Dword(C.Wert, C.Zahl);
    SchriftWerte S = Merkwerte;
    int Nr = -99;
    EXPECT_EQ(Laden(S, Nr), L"") << Schmal(C.Wert) << " = " << C.Zahl;
    EXPECT_EQ(S, C.Erwartet) << Schmal(C.Wert) << " = " << C.Zahl;
    EXPECT_EQ(Nr, C.Nr) << Schmal(C.Wert) << " = " << C.Zahl;
  }
}

TEST_F(AnsichtRegistry, AnEmptyFontNameLoadsAsArial) {
  Text(L"FontName", L"");
  SchriftWerte S = Merkwerte;
  int Nr = 0;
  EXPECT_EQ(Laden(S, Nr), L"");
  EXPECT_EQ(S.Name, L"Arial");
}

// A value of the wrong type stops loading there: what was read before it stays, nothing after
// it is touched.
struct FalschCase {
  const char* Name;
  void (*Setzen)(AnsichtRegistry&);
  std::wstring Meldung;
  SchriftWerte Danach;
};

TEST_F(AnsichtRegistry, AWrongTypeStopsLoadingAtThatValue) {
  SchriftWerte NachName = Merkwerte;
  NachName.Name = L"Arial";
  SchriftWerte NachGroesse = NachName;
  NachGroesse.Size = 14;
  SchriftWerte NachFarbe = NachGroesse;
  NachFarbe.Color = 0xFF000008u;
  SchriftWerte NachStil = NachFarbe;
  NachStil.CharSet = 0;
  NachStil.Stil = {};

  const FalschCase Cases[] = {
      {"FontName as a number", [](AnsichtRegistry& T) { T.Dword(L"FontName", 5); },
       L"Ungültiger Datentyp für 'FontName'", Merkwerte},
      {"FontSize as a short string", [](AnsichtRegistry& T) { T.Text(L"FontSize", L"1"); },
       L"Ungültiger Datentyp für 'FontSize'", NachName},
      {"FontSize as an empty string", [](AnsichtRegistry& T) { T.Text(L"FontSize", L""); },
       L"Ungültiger Datentyp für 'FontSize'", NachName},
      {"FontSize as a longer string", [](AnsichtRegistry& T) { T.Text(L"FontSize", L"14"); },
       L"Fehler beim Holen der Daten für 'FontSize'", NachName},
      {"FontColor as a QWORD", [](AnsichtRegistry& T) { T.Roh8(L"FontColor", REG_QWORD); },
       L"Fehler beim Holen der Daten für 'FontColor'", NachGroesse},
      {"FontCharSet as 8 binary bytes", [](AnsichtRegistry& T) { T.Roh8(L"FontCharSet", REG_BINARY); },
       L"Fehler beim Holen der Daten für 'FontCharSet'", NachFarbe},
      {"HintColor as a string", [](AnsichtRegistry& T) { T.Text(L"HintColor", L"1"); },
       L"Ungültiger Datentyp für 'HintColor'", NachStil},
  };
  for (const FalschCase& C : Cases) {
    for (const std::wstring& N : Reg.GetValueNames()) RegDeleteValueW(Roh.get(), N.c_str());
    C.Setzen(*this);
    SchriftWerte S = Merkwerte;
    int Nr = -99;
    EXPECT_EQ(Laden(S, Nr), C.Meldung) << C.Name;
    EXPECT_EQ(S, C.Danach) << C.Name;
    EXPECT_EQ(Nr, -99) << C.Name;
    // A read away from the window hands over the fields it counted, laid over the font's own.
    SchriftWerte Gelesen{};
    int Felder = -1;
    EXPECT_THROW(haupt::AnsichtLaden(Reg, Gelesen, &Felder), ERegistryException) << C.Name;
    SchriftWerte Uebernommen = Merkwerte;
    haupt::FelderUebernehmen(Gelesen, Felder, Uebernommen);
    EXPECT_EQ(Uebernommen, C.Danach) << C.Name << ", fields counted: " << Felder;
  }
}

TEST_F(AnsichtRegistry, ARefusedWriteNamesTheFirstValueAndWritesNothing) {
  TRegistry NurLesen(KEY_READ);
  ASSERT_TRUE(NurLesen.OpenKey(L"\\" + Pfad, false));
  try {
    haupt::AnsichtSpeichern(NurLesen, 1, Merkwerte);
    ADD_FAILURE() << "writing through a read-only key went through";
  } catch (const ERegistryException& E) {
    EXPECT_EQ(E.Message(), L"Fehler beim Setzen der Daten für 'HintColor'");
  }
  EXPECT_TRUE(Reg.GetValueNames().empty());
}

// The marks of the test build (komponenten/Messpunkt.h) are debug strings, which the system
// raises as an exception that a vectored handler sees first. They are switched on before the
// first mark of this process, which reads the switch once.
const bool MarkenAn = SetEnvironmentVariableW(L"DADOMAT_MESSPUNKTE", L"1") != FALSE;
std::vector<std::string> gMarken;

LONG CALLBACK MarkeMerken(EXCEPTION_POINTERS* AInfo) {
  const EXCEPTION_RECORD& R = *AInfo->ExceptionRecord;
  if (R.ExceptionCode == DBG_PRINTEXCEPTION_C && R.NumberParameters >= 2) {
    // "messpunkt <name> <ms>\n": the name only.
    std::string Text(reinterpret_cast<const char*>(R.ExceptionInformation[1]));
    if (Text.starts_with("messpunkt ")) gMarken.push_back(Text.substr(10, Text.find_last_of(' ') - 10));
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// The start's profile (scripts/start-profil.py) takes the settings' mark for the start's load; a
// save opens the same key through the same frame and must leave no mark of its own.
TEST(AnsichtMarken, TheSettingsAreMarkedByTheLoadAndNotByASave) {
  ASSERT_TRUE(MarkenAn);
  // A key this test makes is gone again afterwards; one that was there keeps its values, since
  // nothing is written.
  const bool SchluesselWarDa = [] {
    UniqueHkey Schluessel;
    return RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Dadomat", 0, KEY_READ, Schluessel.put()) == ERROR_SUCCESS;
  }();
  PVOID Haken = AddVectoredExceptionHandler(1, MarkeMerken);
  ASSERT_NE(Haken, nullptr);
  gMarken.clear();
  EXPECT_TRUE(haupt::MitAnsichtSchluessel([](TRegistry&) {}));
  const std::vector<std::string> BeimSpeichern = gMarken;
  gMarken.clear();
  EXPECT_TRUE(haupt::AnsichtLesen().Geoeffnet);
  const std::vector<std::string> BeimLaden = gMarken;
  RemoveVectoredExceptionHandler(Haken);
  if (!SchluesselWarDa) RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Dadomat");
  EXPECT_EQ(BeimSpeichern, std::vector<std::string>{});
  EXPECT_EQ(BeimLaden, (std::vector<std::string>{"Einstellungen gelesen", "Einstellungen"}));
}

}  // namespace
