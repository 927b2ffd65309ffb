#pragma once
// TLiveRegion: a static text that screen readers speak when it changes, without the focus
// moving. Announce sets the text and raises EVENT_OBJECT_LIVEREGIONCHANGED; NVDA reads the
// static's name (its text) when the event comes from the foreground program. Narrator also asks
// for the UIA LiveSetting property, set once (Polite) through the accessibility property
// service at the first announcement; systems without it (before Windows 8, Wine) refuse, and
// then the event alone has to do.
// The control must stay visible for readers to take its events: it is one pixel, placed by its
// owner where it changes nothing that the user sees.
#include "komponenten/Control.h"

#include <string>

struct IAccPropServices;

class TLiveRegion : public TWinControl {
public:
  explicit TLiveRegion(TComponent* AOwner);
  ~TLiveRegion() override;

  // One event per call, also when the text is the same as the last.
  void Announce(const std::wstring& AText);

protected:
  void WndProc(TMessage& AMessage) override;

private:
  void LiveSettingSetzen() noexcept;

  bool FLiveSettingVersucht = false;
  // Kept only when it took the property, to clear it again before the window goes.
  IAccPropServices* FEigenschaften = nullptr;
};
