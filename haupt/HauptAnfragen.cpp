// The main window's answers to the requests of another copy of the program.
#include "haupt/Haupt.h"
#include "komponenten/Application.h"
#include "utils/KsUtils.h"

namespace {

// Raises AOwner's visible forms and, right after each, the forms it owns: the last one raised
// ends up in front, so an open dialog stays above its main window.
void BringFormsForward(TComponent* AOwner) {
  const int Count = AOwner->ComponentCount();
  for (int i = 0; i < Count; ++i) {
    auto* Form = dynamic_cast<TForm*>(AOwner->Components(i));
    if (!Form || !Form->Visible()) continue;
    utils::BringWindowToForeground(Form->Handle());
    BringFormsForward(Form);
  }
}

}  // namespace

void TForm1::WMProgramClose(TMessage&) { MenuDateiBeenden.Click(); }

void TForm1::WMProgramSetFocus(TMessage&) {
  // The hidden application window first, so the process holds the foreground when its forms
  // are raised.
  utils::BringWindowToForeground(Application->Handle());
  BringFormsForward(Application);
}
