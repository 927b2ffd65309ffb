#pragma once
// Move-only owners for every handle kind the program keeps. A handle is released exactly once,
// by its owner's destructor or by reset, so no path forgets to close one. Each kind knows its
// own "none": most APIs answer null, CreateFileW answers INVALID_HANDLE_VALUE.
#include <windows.h>

#include <utility>

namespace handles_detail {
template <class H>
H Null() noexcept {
  return nullptr;
}
inline HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
}  // namespace handles_detail

template <class H, void (*Release)(H) noexcept, H (*Empty)() noexcept = handles_detail::Null<H>>
class UniqueHandle {
public:
  UniqueHandle() = default;
  explicit UniqueHandle(H AHandle) noexcept : FHandle(AHandle) {}
  UniqueHandle(UniqueHandle&& AOther) noexcept : FHandle(AOther.release()) {}
  UniqueHandle& operator=(UniqueHandle&& AOther) noexcept {
    if (this != &AOther) reset(AOther.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  H get() const noexcept { return FHandle; }
  explicit operator bool() const noexcept { return FHandle != Empty(); }
  H release() noexcept { return std::exchange(FHandle, Empty()); }
  void reset(H AHandle = Empty()) noexcept {
    if (FHandle != Empty()) Release(FHandle);
    FHandle = AHandle;
  }
  // For an API that hands the new handle out through a pointer (RegOpenKeyExW): whatever was
  // held is released first.
  H* put() noexcept {
    reset();
    return &FHandle;
  }

private:
  H FHandle = Empty();
};

namespace handles_detail {
inline void CloseKernel(HANDLE AHandle) noexcept { CloseHandle(AHandle); }
inline void CloseKey(HKEY AKey) noexcept { RegCloseKey(AKey); }
inline void ReleaseScreen(HDC ADc) noexcept { ReleaseDC(nullptr, ADc); }
inline void CloseMemoryDc(HDC ADc) noexcept { DeleteDC(ADc); }
template <class G>
void CloseGdi(G AObject) noexcept {
  DeleteObject(AObject);
}
inline void CloseWindow(HWND AWindow) noexcept { DestroyWindow(AWindow); }
inline void CloseMenu(HMENU AMenu) noexcept { DestroyMenu(AMenu); }
}  // namespace handles_detail

// Threads, processes, mutexes, events: their APIs answer null on failure.
using UniqueKernelHandle = UniqueHandle<HANDLE, handles_detail::CloseKernel>;
// Files opened with CreateFileW, which answers INVALID_HANDLE_VALUE on failure.
using UniqueFileHandle = UniqueHandle<HANDLE, handles_detail::CloseKernel, handles_detail::Invalid>;
// A key opened or created below a root key; the predefined root keys are never owned.
using UniqueHkey = UniqueHandle<HKEY, handles_detail::CloseKey>;
// The screen's device context from GetDC(nullptr).
using UniqueScreenDc = UniqueHandle<HDC, handles_detail::ReleaseScreen>;
// A device context from CreateCompatibleDC.
using UniqueMemoryDc = UniqueHandle<HDC, handles_detail::CloseMemoryDc>;
// GDI objects; one must not be selected into a device context when its owner lets it go.
template <class G>
using UniqueGdi = UniqueHandle<G, handles_detail::CloseGdi<G>>;
using UniqueHfont = UniqueGdi<HFONT>;
using UniqueHbrush = UniqueGdi<HBRUSH>;
using UniqueHbitmap = UniqueGdi<HBITMAP>;
using UniqueHwnd = UniqueHandle<HWND, handles_detail::CloseWindow>;
using UniqueHmenu = UniqueHandle<HMENU, handles_detail::CloseMenu>;
