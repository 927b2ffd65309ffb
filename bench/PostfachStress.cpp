// Several writers against running watchers: how many requests are written, acted on, reported
// failed, and lost. Each writer has a mailbox and a watcher of its own, so no two requests of
// one kind meet in a key and every request not acted on was lost, not merged.
//
//   PostfachStress [pairs] [requests per writer]
//
// "following" writes with WriteRegistrySettings, which follows its request until it is taken;
// "plain" writes the value once and waits only until it is gone from the key, the way a writer
// that trusts its first write would.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "komponenten/Registry.h"
#include "registry/KsRegistry.h"
#include "registry/KsRegistryWatcher.h"

namespace {

std::set<std::wstring>* gActed = nullptr;
int gDuplicates = 0;

LRESULT CALLBACK ReceiverProc(HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) noexcept {
  if (AMsg == WM_COPYDATA) {
    const auto* Data = reinterpret_cast<const COPYDATASTRUCT*>(L);
    if (!gActed->insert(static_cast<const wchar_t*>(Data->lpData)).second) ++gDuplicates;
    return 0;
  }
  return DefWindowProcW(AWnd, AMsg, W, L);
}

bool PlainWrite(const std::wstring& AKey, const std::wstring& AText) {
  try {
    {
      TRegistry Reg;
      if (!Reg.OpenKey(AKey, true)) return false;
      Reg.WriteString(kValueParameters, AText);
    }
    const ULONGLONG End = GetTickCount64() + 2000;
    while (GetTickCount64() < End) {
      TRegistry Reg(KEY_READ);
      if (!Reg.OpenKeyReadOnly(AKey) || Reg.ReadString(kValueParameters) != AText) return true;
      Sleep(5);
    }
    return true;
  } catch (...) {
    return false;
  }
}

struct Writer {
  std::wstring Mailbox;
  int Requests;
  bool Following;
  int Id;
  std::atomic<int> Written{0};
  std::atomic<int> Failed{0};
  std::atomic<bool> Done{false};
};

DWORD WINAPI WriterProc(void* AWriter) noexcept {
  auto* Self = static_cast<Writer*>(AWriter);
  unsigned Seed = 12345u + static_cast<unsigned>(Self->Id);
  for (int n = 0; n < Self->Requests; ++n) {
    Seed = Seed * 1103515245u + 12345u;
    Sleep((Seed >> 16) % 20);
    const std::wstring Text = L"w" + std::to_wstring(Self->Id) + L"-" + std::to_wstring(n);
    const bool Ok = Self->Following
                        ? WriteRegistrySettings(Self->Mailbox, TRegistrySettings{Text, L"", L""})
                        : PlainWrite(Self->Mailbox, Text);
    ++(Ok ? Self->Written : Self->Failed);
  }
  Self->Done = true;
  return 0;
}

void Run(bool AFollowing, int APairs, int ARequests) {
  std::set<std::wstring> Acted;
  gActed = &Acted;
  gDuplicates = 0;
  WNDCLASSW Class{};
  Class.lpfnWndProc = ReceiverProc;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = L"DadomatStressReceiver";
  RegisterClassW(&Class);

  std::vector<HWND> Windows;
  std::vector<std::unique_ptr<TWatchRegistrySettings>> Watchers;
  std::vector<std::unique_ptr<Writer>> Writers;
  std::vector<HANDLE> Threads;
  for (int k = 0; k < APairs; ++k) {
    const std::wstring Mailbox =
        L"DadomatStress" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(k);
    RegDeleteTreeW(HKEY_CURRENT_USER, Mailbox.c_str());
    Windows.push_back(CreateWindowExW(0, Class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, Class.hInstance, nullptr));
    Watchers.push_back(TWatchRegistrySettings::Create(Windows.back(), Mailbox));
    auto W = std::make_unique<Writer>();
    W->Mailbox = Mailbox;
    W->Requests = ARequests;
    W->Following = AFollowing;
    W->Id = k;
    Writers.push_back(std::move(W));
  }
  // Past the watchers' first takes, which drop whatever they find.
  Sleep(300);
  const ULONGLONG Begin = GetTickCount64();
  for (auto& W : Writers) Threads.push_back(CreateThread(nullptr, 0, WriterProc, W.get(), 0, nullptr));

  auto AllDone = [&] {
    for (auto& W : Writers) {
      if (!W->Done) return false;
    }
    return true;
  };
  ULONGLONG Settle = 0;
  for (;;) {
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&Msg);
    if (AllDone() && !Settle) Settle = GetTickCount64() + 500;
    if (Settle && GetTickCount64() > Settle) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  const ULONGLONG Elapsed = GetTickCount64() - Begin;
  for (auto& W : Watchers) {
    W->Terminate();
    W->WaitFor();
  }
  int Written = 0, Failed = 0;
  for (auto& W : Writers) {
    Written += W->Written;
    Failed += W->Failed;
    RegDeleteTreeW(HKEY_CURRENT_USER, W->Mailbox.c_str());
  }
  for (HANDLE T : Threads) CloseHandle(T);
  for (HWND H : Windows) DestroyWindow(H);
  const int Requested = APairs * ARequests;
  std::printf("%-9s requests %d, written %d, reported failed %d, acted on %zu, acted on twice %d, "
              "lost %d (%.1f s)\n",
              AFollowing ? "following" : "plain", Requested, Written, Failed, Acted.size(),
              gDuplicates, Written - static_cast<int>(Acted.size()), Elapsed / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int Pairs = argc > 1 ? std::atoi(argv[1]) : 8;
  const int Requests = argc > 2 ? std::atoi(argv[2]) : 100;
  Run(false, Pairs, Requests);
  Run(true, Pairs, Requests);
  return 0;
}
