#pragma once
// Move-only owners for the few handle kinds the layer keeps. A handle is released exactly once,
// by its owner's destructor or by reset, so no path forgets to close one.
#include <windows.h>

#include <utility>

template <class H, auto Release, auto Invalid = nullptr>
class UniqueHandle {
public:
  UniqueHandle() = default;
  explicit UniqueHandle(H AHandle) noexcept : FHandle(AHandle) {}
  UniqueHandle(UniqueHandle&& AOther) noexcept : FHandle(std::exchange(AOther.FHandle, H(Invalid))) {}
  UniqueHandle& operator=(UniqueHandle&& AOther) noexcept {
    if (this != &AOther) reset(std::exchange(AOther.FHandle, H(Invalid)));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  H get() const noexcept { return FHandle; }
  explicit operator bool() const noexcept { return FHandle != H(Invalid); }
  H release() noexcept { return std::exchange(FHandle, H(Invalid)); }
  void reset(H AHandle = H(Invalid)) noexcept {
    if (FHandle != H(Invalid)) Release(FHandle);
    FHandle = AHandle;
  }

private:
  H FHandle = H(Invalid);
};

namespace handles_detail {
inline void CloseGdi(HGDIOBJ AObject) noexcept { DeleteObject(AObject); }
inline void CloseWindow(HWND AWindow) noexcept { DestroyWindow(AWindow); }
inline void CloseMenu(HMENU AMenu) noexcept { DestroyMenu(AMenu); }
inline void CloseLibrary(HMODULE AModule) noexcept { FreeLibrary(AModule); }
inline void CloseKernel(HANDLE AHandle) noexcept { CloseHandle(AHandle); }
}  // namespace handles_detail

using UniqueHfont = UniqueHandle<HFONT, handles_detail::CloseGdi>;
using UniqueHbrush = UniqueHandle<HBRUSH, handles_detail::CloseGdi>;
using UniqueHwnd = UniqueHandle<HWND, handles_detail::CloseWindow>;
using UniqueHmenu = UniqueHandle<HMENU, handles_detail::CloseMenu>;
using UniqueHmodule = UniqueHandle<HMODULE, handles_detail::CloseLibrary>;
using UniqueHandleKernel = UniqueHandle<HANDLE, handles_detail::CloseKernel>;
