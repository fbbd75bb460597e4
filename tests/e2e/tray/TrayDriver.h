#pragma once
// Finding and clicking quilvex.exe's icon in the notification area of the Wine desktop, and its
// menu and balloon, from outside the program.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace quilvex::e2e {

// Where our icon sits: the taskbar's notification area puts the icons from its right edge, the
// first one rightmost, each a small icon plus a border of two pixels on each side.
inline std::optional<POINT> IconPoint() {
  HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr);
  if (tray == nullptr) {
    return std::nullopt;
  }
  RECT rc{};
  ::GetClientRect(tray, &rc);
  const int cell = ::GetSystemMetrics(SM_CXSMICON) + 4;
  POINT pt{rc.right - cell / 2, (rc.top + rc.bottom) / 2};
  ::ClientToScreen(tray, &pt);
  return pt;
}

// Clicks on the icon. Separate clicks are kept apart by more than the double-click time, so
// the taskbar never joins two of them into a double-click.
inline void Mouse(POINT pt, std::initializer_list<DWORD> buttons) {
  static ULONGLONG lastClick = 0;
  const ULONGLONG apart = ::GetDoubleClickTime() + 100;
  while (::GetTickCount64() - lastClick < apart) {
    ::Sleep(20);
  }
  const int sw = ::GetSystemMetrics(SM_CXSCREEN) - 1;
  const int sh = ::GetSystemMetrics(SM_CYSCREEN) - 1;
  std::vector<INPUT> in;
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = pt.x * 65535 / sw;
  move.mi.dy = pt.y * 65535 / sh;
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in.push_back(move);
  for (DWORD b : buttons) {
    INPUT i = move;
    i.mi.dwFlags = b | MOUSEEVENTF_ABSOLUTE;
    in.push_back(i);
  }
  ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  lastClick = ::GetTickCount64();
}

inline void ClickIcon(POINT pt) {
  Mouse(pt, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}
inline void DoubleClickIcon(POINT pt) {
  Mouse(pt, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}
inline void RightClickIcon(POINT pt) {
  Mouse(pt, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP});
}

// Whether the notification area holds an icon of this window: only then does a modification
// (of nothing) succeed.
inline bool IconPresent(HWND owner) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = 1;
  return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// The title of a balloon tooltip. The window belongs to the taskbar's process, so the answer to
// TTM_GETTITLE is written into a block of that process's memory and read back from there.
inline std::wstring BalloonTitle(HWND balloon) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(balloon, &pid);
  HANDLE process =
      ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process)
    return L"";
  constexpr SIZE_T kChars = 128;
  auto* remote = static_cast<BYTE*>(
      ::VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  std::wstring title;
  if (remote) {
    auto* remoteText = reinterpret_cast<wchar_t*>(remote + 256);
    TTGETTITLE request{sizeof(TTGETTITLE), 0, static_cast<UINT>(kChars), remoteText};
    const wchar_t empty = 0;
    DWORD_PTR ignored = 0;
    if (::WriteProcessMemory(process, remote, &request, sizeof request, nullptr) &&
        ::WriteProcessMemory(process, remoteText, &empty, sizeof empty, nullptr) &&
        ::SendMessageTimeoutW(balloon, TTM_GETTITLE, 0, reinterpret_cast<LPARAM>(remote),
                              SMTO_NORMAL, 2000, &ignored)) {
      wchar_t text[kChars] = {};
      if (::ReadProcessMemory(process, remoteText, text, sizeof text - sizeof(wchar_t), nullptr))
        title = text;
    }
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  ::CloseHandle(process);
  return title;
}

// Our balloon on the screen: a balloon of the notification area with our title.
inline bool BalloonShown(const wchar_t* title = L"TQ Quilvex") {
  for (HWND h = ::FindWindowW(TOOLTIPS_CLASSW, nullptr); h;
       h = ::FindWindowExW(nullptr, h, TOOLTIPS_CLASSW, nullptr)) {
    if (::IsWindowVisible(h) && (::GetWindowLongW(h, GWL_STYLE) & TTS_BALLOON) != 0 &&
        BalloonTitle(h) == title)
      return true;
  }
  return false;
}

inline HWND OpenPopup() {
  HWND h = ::FindWindowW(L"#32768", nullptr);
  return h && ::IsWindowVisible(h) ? h : nullptr;
}

// Keys for the open menu: they go to the queue of the thread that runs the menu's loop.
inline void MenuKeys(HWND popup, std::initializer_list<WPARAM> keys) {
  for (WPARAM k : keys) {
    ::PostMessageW(popup, WM_KEYDOWN, k, 0);
    ::PostMessageW(popup, WM_KEYUP, k, 0xC0000000);
  }
}

}  // namespace quilvex::e2e
