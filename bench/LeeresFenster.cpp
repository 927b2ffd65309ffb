// The floor for start-up: a program of this project's build that only registers a class,
// creates one window, shows it and runs a message loop. bench_start starts it beside Dadomat.
// Its command line may give the window's width and height ("1920 864"); else 640 x 480.
#include <windows.h>

#include <cwchar>

namespace {

LRESULT CALLBACK FensterProc(HWND AWnd, UINT AMsg, WPARAM W, LPARAM L) noexcept {
  if (AMsg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(AWnd, AMsg, W, L);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE AInstance, HINSTANCE, PWSTR ACommandLine, int AShow) {
  int Width = 640, Height = 480;
  if (std::swscanf(ACommandLine, L"%d %d", &Width, &Height) != 2) Width = 640, Height = 480;
  WNDCLASSW Class{};
  Class.lpfnWndProc = FensterProc;
  Class.hInstance = AInstance;
  Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  Class.lpszClassName = L"DadomatLeeresFenster";
  RegisterClassW(&Class);
  const HWND Fenster = CreateWindowExW(0, Class.lpszClassName, L"Leeres Fenster", WS_OVERLAPPEDWINDOW,
                                       CW_USEDEFAULT, CW_USEDEFAULT, Width, Height, nullptr, nullptr,
                                       AInstance, nullptr);
  ShowWindow(Fenster, AShow);
  UpdateWindow(Fenster);
  MSG Msg;
  while (GetMessageW(&Msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  }
  return 0;
}
