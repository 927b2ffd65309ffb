// The roll sound: "Dadomat.wav" in the working directory is played to its end before the dice
// are drawn; a file that cannot be opened ends the roll with the error box.
#include "e2e/Treiber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// A mono 16-bit PCM wave of a 440 Hz tone, AMillis long.
std::vector<char> ToneWave(int AMillis) {
  const std::uint32_t Rate = 22050;
  const std::uint32_t Samples = Rate * static_cast<std::uint32_t>(AMillis) / 1000;
  const std::uint32_t DataBytes = Samples * 2;
  std::vector<char> Wave;
  const auto Put = [&](const void* AData, std::size_t ASize) {
    Wave.insert(Wave.end(), static_cast<const char*>(AData), static_cast<const char*>(AData) + ASize);
  };
  const auto Put32 = [&](std::uint32_t AValue) { Put(&AValue, 4); };
  const auto Put16 = [&](std::uint16_t AValue) { Put(&AValue, 2); };
  Put("RIFF", 4);
  Put32(36 + DataBytes);
  Put("WAVEfmt ", 8);
  Put32(16);
  Put16(1);  // PCM
  Put16(1);  // mono
  Put32(Rate);
  Put32(Rate * 2);
  Put16(2);
  Put16(16);
  Put("data", 4);
  Put32(DataBytes);
  for (std::uint32_t i = 0; i < Samples; ++i) {
    Put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / Rate))));
  }
  return Wave;
}

class Klang : public ::testing::Test {
protected:
  void Start() {
    ASSERT_TRUE(Program.Start(Dir.Path()));
    Main = Program.WaitForWindow();
    ASSERT_TRUE(Main);
    ASSERT_TRUE(BringToFront(Main));
    ASSERT_TRUE(WaitUntil([&] { return ResultLines(Main).size() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return FocusedControl(Main) == ResultArea(Main); }));
  }
  void TearDown() override {
    if (Main && IsWindow(Main)) PostMessageW(Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(Program.WaitForExit(), std::optional<DWORD>(0));
  }

  ScratchDir Dir;
  Process Program;
  HWND Main = nullptr;
};

TEST_F(Klang, TheLineAppearsOnlyAfterTheSoundHasPlayed) {
  constexpr int Length = 600;
  const auto Wave = ToneWave(Length);
  ASSERT_TRUE(WriteBytes(Dir.File(L"Dadomat.wav"), Wave.data(), Wave.size()));
  Start();
  for (int Roll = 1; Roll <= 2; ++Roll) {
    const auto Pressed = std::chrono::steady_clock::now();
    PressKey('2');
    ASSERT_TRUE(WaitUntil([&] { return ResultLines(Main).size() == static_cast<std::size_t>(Roll) + 1; }, 20s));
    const auto Took = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - Pressed);
    std::printf("roll %d: line after %lld ms, sound %d ms\n", Roll, static_cast<long long>(Took.count()), Length);
    EXPECT_GE(Took.count(), Length) << "the line came before the sound had ended";
  }
}

TEST_F(Klang, AFileThatIsNoSoundGivesTheErrorBoxAndNoLine) {
  const std::string Broken = "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk";
  ASSERT_TRUE(WriteBytes(Dir.File(L"Dadomat.wav"), Broken.data(), Broken.size()));
  Start();
  for (int Attempt = 1; Attempt <= 2; ++Attempt) {
    SCOPED_TRACE("attempt " + std::to_string(Attempt));
    PressKey('3');
    const auto Box = WaitForMessageBox(Program.Id());
    ASSERT_TRUE(Box) << "no error box";
    std::printf("error box: %s\n", Utf8(Box->Text).c_str());
    EXPECT_EQ(Box->Caption, L"Dadomat V1.01");
    EXPECT_FALSE(Box->Text.empty());
    // The box shows the sound system's text with the full stop rule applied.
    EXPECT_TRUE(Box->Text.back() <= L'.') << Utf8(Box->Text);
    ASSERT_TRUE(PressOk(*Box));
    EXPECT_EQ(ResultLines(Main).size(), 1u) << "a line was added although the sound failed";
  }
  // Without the file the roll goes on without any message.
  ASSERT_TRUE(DeleteFileW(Dir.File(L"Dadomat.wav").c_str()));
  PressKey('3');
  ASSERT_TRUE(WaitUntil([&] { return ResultLines(Main).size() == 2; }));
  EXPECT_EQ(ResultLines(Main)[1].substr(0, 3), L"1.:");
}

// No sound device: the process's sound server does not exist and the machine has no other
// output. The wave device opens the file without an output (the output is wanted only for
// playing), so the play is what fails: silently, and the roll goes on with its line.
TEST_F(Klang, WithoutASoundDeviceTheRollGoesOnSilently) {
  const auto Wave = ToneWave(300);
  ASSERT_TRUE(WriteBytes(Dir.File(L"Dadomat.wav"), Wave.data(), Wave.size()));
  StartOptions Options;
  Options.WorkDir = Dir.Path();
  Options.Env = {{L"PULSE_SERVER", L"unix:/nonexistent/pulse-native"}};
  ASSERT_TRUE(Program.Start(Options));
  Main = Program.WaitForWindow();
  ASSERT_TRUE(Main);
  ASSERT_TRUE(BringToFront(Main));
  ASSERT_TRUE(WaitUntil([&] { return ResultLines(Main).size() == 1; }));
  PressKey('1');
  ASSERT_TRUE(WaitUntil([&] { return ResultLines(Main).size() == 2; })) << "the roll did not go on";
  EXPECT_EQ(ResultLines(Main)[1].substr(0, 4), L"1.: ");
  const auto Box = WaitForMessageBox(Program.Id(), 1s);
  EXPECT_FALSE(Box) << "a failed play was reported: " << (Box ? Utf8(Box->Text) : std::string());
}

}  // namespace
