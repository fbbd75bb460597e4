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

#include "tests/support/QuilvexDriver.h"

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

// A text that a window of another process gives through a message whose argument points to a
// structure that points to the text's buffer. The structure and the buffer are made in that
// process's memory, as a pointer into this one means nothing there, and the text is read back
// from there. setUp fills the structure, given where its buffer of chars characters is in the
// other process; send sends the message with the structure's address there and says whether it
// was answered.
template <typename Struct, typename SetUp, typename Send>
std::wstring TextFromOtherProcess(HWND window, size_t chars, SetUp setUp, Send send) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  HANDLE process =
      ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process)
    return L"";
  const size_t textOffset = (sizeof(Struct) + 15) & ~size_t{15};
  auto* remote =
      static_cast<BYTE*>(::VirtualAllocEx(process, nullptr, textOffset + chars * sizeof(wchar_t),
                                          MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  std::wstring text;
  if (remote) {
    auto* remoteText = reinterpret_cast<wchar_t*>(remote + textOffset);
    Struct data{};
    setUp(data, remoteText);
    const wchar_t empty = 0;
    std::vector<wchar_t> buffer(chars, L'\0');
    if (::WriteProcessMemory(process, remote, &data, sizeof data, nullptr) &&
        ::WriteProcessMemory(process, remoteText, &empty, sizeof empty, nullptr) &&
        send(reinterpret_cast<LPARAM>(remote)) &&
        ::ReadProcessMemory(process, remoteText, buffer.data(), (chars - 1) * sizeof(wchar_t),
                            nullptr))
      text = buffer.data();
    ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  ::CloseHandle(process);
  return text;
}

// The text of a balloon of the notification area, which belongs to the taskbar's process. (Its
// title cannot be read so: Wine's tooltip leaves TTM_GETTITLE unanswered.)
inline std::wstring BalloonText(HWND balloon) {
  constexpr size_t kChars = 512;
  return TextFromOtherProcess<TTTOOLINFOW>(
      balloon, kChars,
      [&](TTTOOLINFOW& tool, wchar_t* text) {
        tool.cbSize = sizeof tool;
        tool.hwnd = ::GetWindow(balloon, GW_OWNER);  // the taskbar added its one tool so
        tool.lpszText = text;
      },
      [&](LPARAM remote) {
        DWORD_PTR ignored = 0;
        return ::SendMessageTimeoutW(balloon, TTM_GETTEXTW, kChars, remote, SMTO_NORMAL, 2000,
                                     &ignored) != 0;
      });
}

// Our balloon's text (its title cannot be read from outside under Wine).
constexpr wchar_t kBalloonHint[] =
    L"Double-click on the program icon in the system tray or select \"Options\" in context menu "
    L"for setting the fast insertion options.";

// A balloon of the notification area with this text on the screen.
inline bool BalloonShown(const std::wstring& text) {
  for (HWND h = ::FindWindowW(TOOLTIPS_CLASSW, nullptr); h;
       h = ::FindWindowExW(nullptr, h, TOOLTIPS_CLASSW, nullptr)) {
    if (::IsWindowVisible(h) && (::GetWindowLongW(h, GWL_STYLE) & TTS_BALLOON) != 0 &&
        BalloonText(h) == text)
      return true;
  }
  return false;
}

inline HWND OpenPopup() {
  HWND h = ::FindWindowW(L"#32768", nullptr);
  return h && ::IsWindowVisible(h) ? h : nullptr;
}

// A right click on the icon, then the menu on the screen (null when none opened).
inline HWND OpenMenuAt(POINT pt) {
  RightClickIcon(pt);
  HWND popup = nullptr;
  WaitUntil([&] { return (popup = OpenPopup()) != nullptr; });
  return popup;
}

// Keys for the open menu: they go to the queue of the thread that runs the menu's loop.
inline void MenuKeys(HWND popup, std::initializer_list<WPARAM> keys) {
  for (WPARAM k : keys) {
    ::PostMessageW(popup, WM_KEYDOWN, k, 0);
    ::PostMessageW(popup, WM_KEYUP, k, 0xC0000000);
  }
}

}  // namespace quilvex::e2e
