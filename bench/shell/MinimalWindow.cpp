// The yardstick for the first opening of the settings window: the least a Win32 program must do
// to show the same window: one top-level window with a scrolling container and the same 400
// child controls (100 group boxes, each with a text box, a label and a hotkey box), shown and
// painted. No settings, no hotkeys, no tray icon, no language texts. The program starts idle with
// its window hidden (title "minimal idle"); the message kOpen makes the controls, shows the
// window and paints it, then the title says "minimal ready".
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace {

constexpr UINT kOpen = WM_APP + 2;

void CreateControls(HWND top) {
  HINSTANCE inst = ::GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);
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
}

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kOpen) {
    CreateControls(h);
    ::ShowWindow(h, SW_SHOW);
    ::UpdateWindow(h);
    // Ready: the benchmark sees the title change once every control exists and is painted.
    ::SetWindowTextW(h, L"minimal ready");
    return 0;
  }
  if (m == WM_CLOSE) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(h, m, w, l);
}
}  // namespace

int wmain() {
  HINSTANCE inst = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = L"ShellBenchMinimal";
  ::RegisterClassExW(&wc);
  ::CreateWindowExW(0, L"ShellBenchMinimal", L"minimal idle", WS_OVERLAPPEDWINDOW, 0, 0, 675, 611,
                    nullptr, nullptr, inst, nullptr);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
