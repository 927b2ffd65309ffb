#include "komponenten/LiveRegion.h"

#include <objbase.h>
#include <oleacc.h>

namespace {

// Written out rather than taken from liboleacc: linked statically, its GUID symbols can resolve
// to import thunks instead of the GUIDs, and the program imports nothing from oleacc.dll (COM
// loads it when the service is first asked for).
constexpr CLSID CLSID_AccPropServicesKlasse = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID IID_AccPropServicesSchnittstelle = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID LiveSettingEigenschaft = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG LiveSettingPolite = 1;
constexpr DWORD EreignisLiveRegionGeaendert = 0x8019;  // EVENT_OBJECT_LIVEREGIONCHANGED

}  // namespace

TLiveRegion::TLiveRegion(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 1;
  FHeight = 1;
  CreateHandle({L"STATIC", WS_CHILD | SS_LEFT | SS_NOPREFIX});
}

TLiveRegion::~TLiveRegion() {
  if (!FEigenschaften) return;
  MSAAPROPID Eigenschaft = LiveSettingEigenschaft;
  FEigenschaften->ClearHwndProps(Handle(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &Eigenschaft, 1);
  FEigenschaften->Release();
}

void TLiveRegion::Announce(const std::wstring& AText) {
  if (!FLiveSettingVersucht) LiveSettingSetzen();
  SetText(AText);
  NotifyWinEvent(EreignisLiveRegionGeaendert, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

// Only the background is drawn, the brush the parent gives a static: the text is there for
// screen readers, and a glyph's corner in the pixel would be a stray dot on the window.
void TLiveRegion::WndProc(TMessage& AMessage) {
  if (AMessage.Msg != WM_PAINT) {
    TWinControl::WndProc(AMessage);
    return;
  }
  PAINTSTRUCT Malen;
  if (HDC Dc = BeginPaint(Handle(), &Malen)) {
    auto Pinsel = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(Handle()), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(Dc), reinterpret_cast<LPARAM>(Handle())));
    FillRect(Dc, &Malen.rcPaint, Pinsel ? Pinsel : GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(Handle(), &Malen);
  }
}

// Asked at the first announcement rather than at start-up: loading the service costs a start
// the DLLs behind it, and nothing is spoken before the first roll.
void TLiveRegion::LiveSettingSetzen() noexcept {
  FLiveSettingVersucht = true;
  IAccPropServices* Dienst = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServicesKlasse, nullptr, CLSCTX_INPROC_SERVER,
                              IID_AccPropServicesSchnittstelle, reinterpret_cast<void**>(&Dienst)))) {
    return;
  }
  VARIANT Wert{};
  Wert.vt = VT_I4;
  Wert.lVal = LiveSettingPolite;
  if (SUCCEEDED(Dienst->SetHwndProp(Handle(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                    LiveSettingEigenschaft, Wert))) {
    FEigenschaften = Dienst;
  } else {
    Dienst->Release();
  }
}
