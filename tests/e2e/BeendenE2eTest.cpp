// The three ways to close the program end it the same way: exit code 0.
#include "e2e/Treiber.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace e2e;

struct Weg {
  const char* Name;
  std::function<void(HWND)> Close;
};

TEST(Beenden, AltF4BeendenAndTheCloseBoxEndWithExitCodeZero) {
  const Weg Wege[] = {
      {"Alt+F4", [](HWND) { PressKey(VK_F4, Alt); }},
      {"Datei, Beenden", [](HWND) {
         PressKey('D', Alt);
         PressKey('B');
       }},
      // What a click on the close box sends.
      {"close box", [](HWND AMain) { PostMessageW(AMain, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      // A close that arrives while the user has a menu open ends the program all the same.
      {"close while the Datei menu is open", [](HWND AMain) {
         PressKey('D', Alt);
         DWORD Id = 0;
         GetWindowThreadProcessId(AMain, &Id);
         EXPECT_TRUE(WaitUntil([&] {
           GUITHREADINFO Info{};
           Info.cbSize = sizeof Info;
           return GetGUIThreadInfo(GetWindowThreadProcessId(AMain, nullptr), &Info) && (Info.flags & GUI_INMENUMODE);
         })) << "the menu did not open";
         PostMessageW(AMain, WM_CLOSE, 0, 0);
       }},
  };
  for (const Weg& W : Wege) {
    SCOPED_TRACE(W.Name);
    ScratchDir Dir;
    Process Program;
    ASSERT_TRUE(Program.Start(Dir.Path()));
    const HWND Main = Program.WaitForWindow();
    ASSERT_TRUE(Main);
    ASSERT_TRUE(BringToFront(Main));
    ASSERT_TRUE(WaitUntil([&] { return ResultLines(Main).size() == 1; }));
    W.Close(Main);
    EXPECT_EQ(Program.WaitForExit(), std::optional<DWORD>(0));
  }
}

}  // namespace
