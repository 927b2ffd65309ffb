#pragma once
// The start's read-ahead: a thread, started by the program block before the first window is
// made, that loads the result area's DLLs and reads the appearance settings, pause included,
// while the main thread makes its windows. Both lay on the way to the first window otherwise.
// The first showing of the main window takes what it read, waiting for it if need be.
#include "haupt/AnsichtRegistry.h"
#include "komponenten/Thread.h"

class TAnsichtVorab : public TThread {
public:
  // Starts at once; a thread that cannot be made raises, and the showing then reads itself.
  TAnsichtVorab();
  // Waits for the thread: it must not outlive the object it writes to.
  ~TAnsichtVorab() override;

  // Waits until the read is done and hands it over; an error other than a value's that ended
  // the thread is raised here, on the caller's thread.
  haupt::AnsichtGelesen Abholen();

protected:
  void Execute() override;

private:
  haupt::AnsichtGelesen FGelesen;
};
