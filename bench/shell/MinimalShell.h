#pragma once
// What every yardstick program of the shell benchmark does: one top-level window of its own
// class, hidden, at the settings window's outer size, and the message loop. The benchmark finds
// the window by its class and reads the program's progress from its title. And the slots of the
// settings file the benchmark writes for the run, which the yardsticks use as quilvex.exe does.
#include <windows.h>
#include <shlobj.h>

#include <string>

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

// The slots of the run's settings file: a text each, and for the first kSlotsWithHotKey a
// combination of Ctrl+Alt+Shift with a letter, a digit or a function key.
inline constexpr int kSlotsWithHotKey = 60;

// The key of slot `slot` (1..kSlotsWithHotKey).
inline UINT SlotKey(int slot) {
  const int i = slot - 1;
  if (i < 26)
    return 'A' + i;
  if (i < 36)
    return '0' + (i - 26);
  return VK_F1 + (i - 36);  // F1..F24
}

inline std::wstring SlotText(int slot) {
  return L"Snippet number " + std::to_wstring(slot) + L" with a line{\\n}break";
}

// The settings file as quilvex.exe finds it: %APPDATA%\TQ Quilvex\quilvex.ini.
inline std::wstring SettingsFilePath() {
  wchar_t appData[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
  return std::wstring(appData) + L"\\TQ Quilvex\\quilvex.ini";
}

inline void RunMessageLoop() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace minimal
