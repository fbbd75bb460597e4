#pragma once
// What every yardstick program of the shell benchmark does: one top-level window of its own
// class, hidden, at the settings window's outer size, and the message loop. The benchmark finds
// the window by its class and reads the program's progress from its title.
#include <windows.h>

namespace minimal {

// What both programs' windows do with a message they have no use for; closing the window ends
// the program.
inline LRESULT CALLBACK DefaultProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CLOSE) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(h, m, w, l);
}

inline HWND CreateTopWindow(const wchar_t* className, const wchar_t* title, WNDPROC proc) {
  HINSTANCE inst = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = inst;
  wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = className;
  ::RegisterClassExW(&wc);
  return ::CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, 0, 0, 675, 611, nullptr,
                           nullptr, inst, nullptr);
}

inline void RunMessageLoop() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace minimal
