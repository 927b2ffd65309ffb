// The program block: the order in which Dadomat comes up and goes down.
#include "haupt/Haupt.h"
#include "komponenten/Application.h"
#include "komponenten/Messpunkt.h"
#include "program/Instanz.h"
#include "utils/Identitaet.h"

#include <windows.h>

#include <exception>
#include <memory>
#include <utility>

namespace {

void ProgrammBlock() {
  // The guard goes first, before anything else in the block. A second start keeps its mutex
  // handle (none, when the running copy's guard denied it access) until it leaves the block,
  // unless the running copy ended while it waited or while its request lay untaken: then it owns
  // the mutex and is the first copy.
  TInstanzSperre Sperre = InstanzSperreAnlegen();
  DADOMAT_MESSPUNKT("Sperre");
  if (Sperre.ZweiteKopie && AnLaufendeKopieUebergeben(Sperre) != TZweiterStart::ErsteKopie) return;
  TSperrRahmen MutexRahmen(std::move(Sperre.Mutex));
  // The settings and the result area's DLLs are read beside the making of the windows. Without
  // the thread the first showing reads them itself, as it would anyway.
  std::unique_ptr<TAnsichtVorab> Vorab;
  try {
    Vorab = std::make_unique<TAnsichtVorab>();
  } catch (const std::exception&) {
  }
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->CreateForm(Form1);
  DADOMAT_MESSPUNKT("CreateForm");
  Form1->AnsichtVorab = std::move(Vorab);
  // The watcher keeps this handle for its whole life.
  const TWaechterRahmen Waechter(Form1->Handle(), MutexRahmen);
  DADOMAT_MESSPUNKT("Waechter");
  Application->Run();
  // The watcher takes nothing from the accepted close on; leaving the block stops it and waits
  // for it, then releases and closes the mutex, also when Run raises. The main window is still
  // on screen: the forms are destroyed only after the block has ended.
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  DADOMAT_MESSPUNKT("wWinMain");
  // Made here, not at static initialisation, and kept to the very end: the forms it owns are
  // destroyed only after the block, and the last-chance box of a failed block still names the
  // program by its title. Its hidden window comes with Initialize, so a second start, which
  // returns before that, never makes one.
  TApplication Anwendung(kFensterklasse);
  return RunProgramBlock(ProgrammBlock);
}
