#pragma once
// The safe write of a text file: nothing of the old file is lost until the new one is whole on
// the disk.
#include "utils/SicherSpeichernText.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace utils {

// Writes AText as UTF-8 with a byte order mark and CR LF breaks to APfad: first to a new file
// in the same folder, flushed to disk, then put in the target's place in one step, keeping an
// existing target's attributes, security descriptor and creation time. ERROR_SUCCESS, or the
// error of the step that failed (its text: SystemErrorText of komponenten/SystemError.h); then
// the target holds its old bytes and the new file is gone, unless the system refused to give
// the target's name back to either file (see NeueDateiEinsetzen). A read-only target or a folder
// is never replaced. Paths beyond the classic length limit are written where the system allows it.
// AUebrig, if given, names the files that putting the new file in place leaves beside the
// target, the target's old one and the new one (NeueDateiEinsetzen); both names are empty when
// none does. A new file that could not be made, written or flushed is deleted once and not
// named: nothing of the old one is touched by then.
DWORD SicherSpeichern(const std::wstring& APfad, std::wstring_view AText, TUebrig* AUebrig = nullptr);
DWORD SicherSpeichern(const std::wstring& APfad, std::wstring_view AText, const TDateiOps& AOps,
                      TUebrig* AUebrig = nullptr);

// The calls SicherSpeichern makes: ReplaceFileW, MoveFileExW, DeleteFileW, the tick count, Sleep.
TDateiOps EchteDateiOps();

}  // namespace utils
