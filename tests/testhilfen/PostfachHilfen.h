#pragma once
// What the mailbox and guard tests share: a notice of subkeys created or deleted directly under
// HKEY_CURRENT_USER (where a mailbox key comes and goes), the mailbox's lock held from outside,
// as any writer of the mailbox may hold it, a guard this user may not open, and whether a guard
// is free.
#include <windows.h>

#include <string>
#include <thread>

#include "komponenten/Handles.h"
#include "utils/Identitaet.h"

namespace testhilfen {

// Registered at construction; fires once, at the first subkey created or deleted after it.
class THkcuUnterschluessel {
public:
  THkcuUnterschluessel() : FChanged(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (FChanged && RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_NOTIFY, FRoot.put()) == ERROR_SUCCESS) {
      FArmed = RegNotifyChangeKeyValue(FRoot.get(), FALSE, REG_NOTIFY_CHANGE_NAME, FChanged.get(), TRUE) ==
               ERROR_SUCCESS;
    }
  }
  bool Armed() const { return FArmed; }
  // Whether it has fired, waiting up to AMilliseconds for it.
  bool Fired(DWORD AMilliseconds = 0) const {
    return WaitForSingleObject(FChanged.get(), AMilliseconds) == WAIT_OBJECT_0;
  }

private:
  UniqueKernelHandle FChanged;
  UniqueHkey FRoot;
  bool FArmed = false;
};

// The lock of mailbox AMailbox, named by the program's rule, which every writer and the
// watcher's take hold for their few registry calls. Holding it holds them back (for at most the
// two seconds they wait before they give up). Released at the end if held.
class TPostfachSperre {
public:
  explicit TPostfachSperre(const std::wstring& AMailbox)
      : FMutex(CreateMutexW(nullptr, FALSE, PostfachSperrName(AMailbox).c_str())) {}
  ~TPostfachSperre() { Release(); }
  TPostfachSperre(const TPostfachSperre&) = delete;
  TPostfachSperre& operator=(const TPostfachSperre&) = delete;

  bool Hold(DWORD AMilliseconds = 10000) {
    const DWORD Result = WaitForSingleObject(FMutex.get(), AMilliseconds);
    FHeld = Result == WAIT_OBJECT_0 || Result == WAIT_ABANDONED;
    return FHeld;
  }
  void Release() {
    if (FHeld) ReleaseMutex(FMutex.get());
    FHeld = false;
  }

private:
  UniqueKernelHandle FMutex;
  bool FHeld = false;
};

// A mutex of the guard's name made with a security that denies everybody every access, as a copy
// running as administrator leaves it to this user. Owned by the calling thread.
inline UniqueKernelHandle VerweigerteSperre(const wchar_t* AName) {
  ACL Leer{};
  InitializeAcl(&Leer, sizeof Leer, ACL_REVISION);
  SECURITY_DESCRIPTOR Sd{};
  InitializeSecurityDescriptor(&Sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&Sd, TRUE, &Leer, FALSE);
  SECURITY_ATTRIBUTES Sa{sizeof Sa, &Sd, FALSE};
  return UniqueKernelHandle(CreateMutexW(&Sa, TRUE, AName));
}

// Whether a later start, on another thread, gets the guard AName now: it has been given up,
// released or closed (or abandoned).
inline bool SperreFrei(const std::wstring& AName) {
  bool Frei = false;
  std::thread Anderer([&] {
    const UniqueKernelHandle M(CreateMutexW(nullptr, FALSE, AName.c_str()));
    const DWORD W = M ? WaitForSingleObject(M.get(), 0) : WAIT_FAILED;
    Frei = W == WAIT_OBJECT_0 || W == WAIT_ABANDONED;
    if (Frei) ReleaseMutex(M.get());
  });
  Anderer.join();
  return Frei;
}

}  // namespace testhilfen
