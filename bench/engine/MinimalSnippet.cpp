// bench_engine_minimal.exe METHOD KEY: the yardstick program of the latency benchmark. A hidden
// window registers Ctrl+Alt+KEY (a virtual key, in decimal) and, on each press, does the
// clipboard and key work of the method with nothing around it (minimal::Insert). Ended by
// WM_CLOSE.
#include <windows.h>

#include <cwchar>

#include "MinimalInsert.h"

namespace {

int g_method = 3;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_HOTKEY:
      minimal::Insert(w, g_method);
      return 0;
    case WM_CLOSE:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(w, m, wp, lp);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR args, int) {
  wchar_t* rest = nullptr;
  g_method = static_cast<int>(std::wcstol(args, &rest, 10));
  const auto key = static_cast<UINT>(std::wcstol(rest, nullptr, 10));
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.lpszClassName = L"QuilvexMinimalSnippet";
  ::RegisterClassW(&wc);
  HWND window = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  inst, nullptr);
  if (!window || !::RegisterHotKey(window, 1, MOD_CONTROL | MOD_ALT, key))
    return 1;
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
