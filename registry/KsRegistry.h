#pragma once
// The request mailbox between a second start and the running copy: a key directly under
// HKEY_CURRENT_USER holding up to three text values, and the watcher thread that takes them
// and turns one into a message to the main window.
//
// A writer creates the key and waits until its values are taken; the watcher deletes each
// value it reads and removes the key only in a take that found no request, once the key is
// empty. A key that vanishes under a writer whose value was never seen taken can thus only have
// been deleted with that value unread, and the writer writes it again.
#include <windows.h>

#include <memory>
#include <string>

#include "registry/Anfragen.h"
#include "komponenten/Thread.h"

inline constexpr wchar_t kValueParameters[] = L"ProgramParameters";
inline constexpr wchar_t kValueSetFocus[] = L"ProgramSetFocus";
inline constexpr wchar_t kValueClose[] = L"ProgramClose";

// One set of requests; an empty field means no request of that kind.
struct TRegistrySettings {
  std::wstring Parameters;
  std::wstring SetFocus;
  std::wstring Close;

  TRegistrySettings SetData(const std::wstring& AParameters, const std::wstring& ASetFocus,
                            const std::wstring& AClose);
  static TRegistrySettings rsParameters(const std::wstring& AParameters);
  static TRegistrySettings rsSetFocus(const std::wstring& ASetFocus);
  static TRegistrySettings rsClose(const std::wstring& AClose);
};

// AText, or this program's own command-line parameters joined with "|" when AText is empty.
std::wstring JoinParameters(const std::wstring& AText);

// Sends the joined parameters as WM_COPYDATA; true when there was nothing to send or the
// window answered 0.
bool SendParameters(HWND AWnd, const std::wstring& AText);

// Writes the non-empty fields into the mailbox AKey and follows them until they are taken, or
// for about a second when nobody takes them (they stay pending then). False when the key cannot
// be written or keeps vanishing under the write.
bool WriteRegistrySettings(const std::wstring& AKey, const TRegistrySettings& ASettings);

// Moves the pending requests of mailbox AKey into ASettings; true when one of the three values
// was there, even empty. Never raises.
bool TakeRegistrySettings(const std::wstring& AKey, TRegistrySettings& ASettings);

class TWatchRegistrySettings : public TThread {
public:
  // Creates the watcher and lets it run.
  static std::unique_ptr<TWatchRegistrySettings> Create(HWND AAppHandle, const std::wstring& AAppName);
  ~TWatchRegistrySettings() override = default;

protected:
  TWatchRegistrySettings(HWND AAppHandle, const std::wstring& AAppName)
      : FAppHandle(AAppHandle), FAppName(AAppName) {}
  void Execute() override;

private:
  // Four 25 ms sleeps, so that Terminate is noticed quickly.
  void Pause();

  const HWND FAppHandle;
  const std::wstring FAppName;
};
