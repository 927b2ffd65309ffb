// The start's read-ahead against the main window in this process: the first showing applies what
// the thread read, waits for a read still going on, and shows a bad value's error as a load does.
// The thread is held at its seam before it reads, so each order happens every time.
#include "haupt/AnsichtVorab.h"
#include "haupt/Haupt.h"
#include "hintergrund/Farbtabelle.h"
#include "komponenten/Application.h"
#include "komponenten/Handles.h"
#include "komponenten/Naht.h"
#include "testhilfen/Anwendung.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The seams' two events: the thread stops before it reads until Weiter; the showing, once it
// asks for the result, sets Weiter itself when ZeigenGibtFrei is set.
struct Halt {
  UniqueKernelHandle Erreicht{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueKernelHandle Weiter{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  bool ZeigenGibtFrei = false;
  bool Abgeholt = false;
};
Halt* gHalt = nullptr;

void Halten(const char* AName, void*) {
  if (!gHalt) return;
  const std::string Name(AName);
  if (Name == "Vorab.Lesen") {
    SetEvent(gHalt->Erreicht.get());
    WaitForSingleObject(gHalt->Weiter.get(), 30000);
  } else if (Name == "Vorab.Abholen") {
    gHalt->Abgeholt = true;
    if (gHalt->ZeigenGibtFrei) SetEvent(gHalt->Weiter.get());
  }
}

class AnsichtVorab : public ::testing::Test {
public:
  void Fehler(TObject*, const std::exception& AError) { Fehlermeldungen.push_back(ExceptionMessage(AError)); }

protected:
  static void SetUpTestSuite() {
    Application->Initialize();
    Application->CreateForm(Form1);
  }
  void SetUp() override {
    Form1->Hide();
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Dadomat");
    HKEY Key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dadomat", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key,
                              nullptr),
              ERROR_SUCCESS);
    Schluessel.reset(Key);
    Application->OnException = {this, &AnsichtVorab::Fehler};
    gHalt = &Seams;
    NahtHaken().store(&Halten);
  }
  void TearDown() override {
    NahtHaken().store(nullptr);
    gHalt = nullptr;
    Application->OnException = {};
  }

  void Dword(const wchar_t* AName, DWORD AWert) {
    ASSERT_EQ(RegSetValueExW(Schluessel.get(), AName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&AWert), 4),
              ERROR_SUCCESS);
  }
  void Text(const wchar_t* AName, const std::wstring& AWert) {
    ASSERT_EQ(RegSetValueExW(Schluessel.get(), AName, 0, REG_SZ, reinterpret_cast<const BYTE*>(AWert.c_str()),
                             static_cast<DWORD>((AWert.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  // A read-ahead held at its seam before it reads.
  std::unique_ptr<TAnsichtVorab> Gehalten() {
    auto Vorab = std::make_unique<TAnsichtVorab>();
    EXPECT_EQ(WaitForSingleObject(Seams.Erreicht.get(), 30000), WAIT_OBJECT_0) << "the read-ahead never reached its seam";
    return Vorab;
  }

  Halt Seams;
  UniqueHkey Schluessel;
  std::vector<std::wstring> Fehlermeldungen;
};

// Written after the thread had read, the key's new values are not what the showing applies:
// it takes the read-ahead's, and reads nothing itself.
TEST_F(AnsichtVorab, TheShowingAppliesWhatWasReadAheadNotWhatTheKeyHoldsByThen) {
  auto Vorab = Gehalten();
  Text(L"FontName", L"Times New Roman");
  Dword(L"FontSize", 20);
  Dword(L"HintColor", 3);
  SetEvent(Seams.Weiter.get());
  ASSERT_EQ(WaitForSingleObject(Vorab->Handle(), 30000), WAIT_OBJECT_0);
  Dword(L"FontSize", 30);
  Dword(L"HintColor", 5);
  Form1->AnsichtVorab = std::move(Vorab);
  Form1->Show();
  EXPECT_EQ(AktuelleSchrift->Name(), L"Times New Roman");
  EXPECT_EQ(AktuelleSchrift->Size(), 20);
  EXPECT_EQ(Form1->HintergrundNr(), 3);
  EXPECT_EQ(Form1->Memo1.Color(), hintergrund::HintergrundFarben[3]);
  EXPECT_FALSE(Form1->AnsichtVorab) << "a read-ahead is applied once";
  EXPECT_TRUE(Fehlermeldungen.empty());
}

// The thread is still held when the showing asks for its values: the showing waits, and lets it
// go on only from inside that wait.
TEST_F(AnsichtVorab, TheShowingWaitsForAReadStillGoingOn) {
  auto Vorab = Gehalten();
  Dword(L"FontSize", 18);
  Dword(L"HintColor", 7);
  Seams.ZeigenGibtFrei = true;
  Form1->AnsichtVorab = std::move(Vorab);
  Form1->Show();
  EXPECT_TRUE(Seams.Abgeholt);
  EXPECT_EQ(AktuelleSchrift->Size(), 18);
  EXPECT_EQ(Form1->HintergrundNr(), 7);
  EXPECT_TRUE(Fehlermeldungen.empty());
}

// A value of the wrong type stops the read there, as a load in the showing would: the name read
// before it is applied, the error box says which value, the background stays. The value is
// mended before the showing, so only the read-ahead can have met it.
TEST_F(AnsichtVorab, ABadValueReadAheadIsShownAndWhatWasReadBeforeItStays) {
  const int Vorher = Form1->HintergrundNr();
  auto Vorab = Gehalten();
  Text(L"FontName", L"Courier New");
  Text(L"FontSize", L"1");
  Dword(L"HintColor", Vorher == 2 ? 4 : 2);
  SetEvent(Seams.Weiter.get());
  ASSERT_EQ(WaitForSingleObject(Vorab->Handle(), 30000), WAIT_OBJECT_0);
  Dword(L"FontSize", 12);
  Form1->AnsichtVorab = std::move(Vorab);
  Form1->Show();
  EXPECT_EQ(AktuelleSchrift->Name(), L"Courier New");
  EXPECT_EQ(Form1->HintergrundNr(), Vorher);
  EXPECT_EQ(Fehlermeldungen, std::vector<std::wstring>{L"Ungültiger Datentyp für 'FontSize'"});
}

}  // namespace
