#pragma once
// TMediaPlayer: one sound file played through MCI, the device chosen from the file's type.
#include "komponenten/Component.h"

#include <string>

class TMediaPlayer : public TComponent {
public:
  explicit TMediaPlayer(TComponent* AOwner) : TComponent(AOwner) {}
  ~TMediaPlayer() override { Close(); }

  std::wstring FileName;
  // Applies to the next command only, as the form library's player does.
  bool Wait = false;

  // Closes a sound still open, then opens FileName and waits for the open to complete. Raises
  // with the sound system's error text, or "Unbekannter Fehler-Code" when it has none.
  void Open();
  // Plays from the start; with Wait set, returns when the sound has ended. False on failure.
  bool Play();
  void Close() noexcept;

private:
  unsigned FDevice = 0;
};
