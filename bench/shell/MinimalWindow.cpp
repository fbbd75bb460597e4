// The yardstick for the start-up benchmark: the least a Win32 program must do to show the same
// settings window: one top-level window with a scrolling container and the same 400 child
// controls (100 group boxes, each with a text box, a label and a hotkey box), then the message
// loop. No settings, no hotkeys, no tray icon, no language texts.
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace {
LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CLOSE) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(h, m, w, l);
}
}  // namespace

int wmain() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);
  HINSTANCE inst = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = L"ShellBenchMinimal";
  ::RegisterClassExW(&wc);
  HWND top = ::CreateWindowExW(0, L"ShellBenchMinimal", L"minimal", WS_OVERLAPPEDWINDOW, 0, 0, 675,
                               611, nullptr, nullptr, inst, nullptr);
  HWND box = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                               0, 22, 659, 550, top, nullptr, inst, nullptr);
  for (int i = 1; i <= 100; ++i) {
    const std::wstring caption = L"String " + std::to_wstring(i);
    HWND frame =
        ::CreateWindowExW(0, L"BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0,
                          57 + 43 * (i - 1), 630, 43, box, nullptr, inst, nullptr);
    ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 11, 16,
                      390, 21, frame, nullptr, inst, nullptr);
    ::CreateWindowExW(0, L"STATIC", L"Hotkey:", WS_CHILD | WS_VISIBLE, 413, 18, 40, 13, frame,
                      nullptr, inst, nullptr);
    ::CreateWindowExW(WS_EX_CLIENTEDGE, HOTKEY_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 512,
                      16, 105, 19, frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)),
                      inst, nullptr);
  }
  // Ready: the benchmark sees the title change once every control exists.
  ::SetWindowTextW(top, L"minimal ready");
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
