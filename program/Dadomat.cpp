// The program block: the order in which Dadomat comes up and goes down.
#include "haupt/Haupt.h"
#include "komponenten/Application.h"

#include <windows.h>

namespace {

void ProgrammBlock() {
  // The instance guard goes first, before anything else in the block.
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->CreateForm(Form1);
  // The watcher starts here, with the handle of Form1.
  Application->Run();
  // The watcher stops and the guard is closed here, also when Run raises. The main window is
  // still on screen: the forms are destroyed only after the block has ended.
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunProgramBlock(ProgrammBlock); }
