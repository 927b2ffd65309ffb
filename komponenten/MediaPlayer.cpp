/*
 * Plays one sound file through MCI commands; the device id that Open stores is what Play needs and
 * what Close gives back.
 */
#include "komponenten/MediaPlayer.h"

#include <windows.h>
#include <mmsystem.h>

#include "komponenten/Nachgeladen.h"

namespace {

std::wstring MciErrorText(MCIERROR AError) {
  wchar_t Text[256]{};
  if (!nachgeladen::mciGetErrorStringW(AError, Text, 256) || !Text[0]) return L"Unbekannter Fehler-Code";
  return Text;
}

}  // namespace

void TMediaPlayer::Open() {
  Close();
  MCI_OPEN_PARMSW Params{};
  Params.lpstrElementName = FileName.c_str();
  // No device type: MCI picks the device from the file's extension.
  const MCIERROR Error = nachgeladen::mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&Params));
  Wait = false;
  // FDevice is still 0 from Close at this point, so after a failed open Play returns false.
  if (Error) throw Exception(MciErrorText(Error));
  FDevice = Params.wDeviceID;
}

bool TMediaPlayer::Play() {
  const DWORD WaitFlag = Wait ? MCI_WAIT : 0;
  // Cleared before the device check, so a Play without an open device uses up Wait too.
  Wait = false;
  if (!FDevice) return false;
  MCI_PLAY_PARMS Params{};
  Params.dwFrom = 0;
  return nachgeladen::mciSendCommandW(FDevice, MCI_PLAY, MCI_FROM | WaitFlag, reinterpret_cast<DWORD_PTR>(&Params)) == 0;
}

void TMediaPlayer::Close() noexcept {
  if (!FDevice) return;
  nachgeladen::mciSendCommandW(FDevice, MCI_CLOSE, MCI_WAIT, 0);
  FDevice = 0;
}
