/*
 * Reads the settings on a second thread; FGelesen needs no lock, since Abholen copies it only
 * after WaitFor has seen the thread end.
 */
#include "haupt/AnsichtVorab.h"

#include "komponenten/Naht.h"
#include "komponenten/RichEdit.h"

TAnsichtVorab::TAnsichtVorab() { Start(); }

TAnsichtVorab::~TAnsichtVorab() { WaitFor(); }

void TAnsichtVorab::Execute() {
  RichEditVorladen();
  DADOMAT_NAHT("Vorab.Lesen");
  FGelesen = haupt::AnsichtLesen();
}

haupt::AnsichtGelesen TAnsichtVorab::Abholen() {
  DADOMAT_NAHT("Vorab.Abholen");
  WaitFor();
  if (FatalException()) std::rethrow_exception(FatalException());
  return FGelesen;
}
