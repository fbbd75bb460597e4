#pragma once
// The yardstick of the insertion benchmarks: the system calls that a snippet's delivery needs,
// in the program's order, with nothing around them. Used in-process by bench_engine and as the
// whole of bench_engine_minimal.exe, the minimal program that registers the same hotkey.
#include <windows.h>

#include <cstring>
#include <string>

#include "engine/HeldModifiers.h"
#include "win32/SnippetClipboard.h"

namespace minimal {

// The snippet of every measurement, as stored (26 UTF-16 units), as typed or set (raw) and as
// pasted (its line break expanded).
inline const std::u16string kText = u"Hello{\\n}World, 0123456789";
inline const std::wstring kRaw = L"Hello{\\n}World, 0123456789";
inline const std::wstring kExpanded = L"Hello\r\nWorld, 0123456789";

// Puts a DWORD in a registered format on the open clipboard.
inline bool PutDword(const wchar_t* name, DWORD value) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof value);
  void* memory = block ? ::GlobalLock(block) : nullptr;
  if (!memory) {
    if (block)
      ::GlobalFree(block);
    return false;
  }
  std::memcpy(memory, &value, sizeof value);
  ::GlobalUnlock(block);
  if (!::SetClipboardData(::RegisterClipboardFormatW(name), block)) {
    ::GlobalFree(block);
    return false;
  }
  return true;
}

// The same calls the engine makes, in the same order, with nothing around them: the four marks
// that keep the text out of the clipboard history, the cloud clipboard and clipboard managers,
// then the text, then the method's messages or keys. Returns whether every one of them succeeded.
inline bool Insert(HWND owner, int method) {
  if (!::OpenClipboard(owner))
    return false;
  bool ok = ::EmptyClipboard() != FALSE;
  ok = PutDword(quilvex::win32::kNoHistoryFormat, 0) && ok;
  ok = PutDword(quilvex::win32::kNoCloudFormat, 0) && ok;
  ok = PutDword(quilvex::win32::kNoMonitorFormat, 0) && ok;
  ok = PutDword(quilvex::win32::kViewerIgnoreFormat, 0) && ok;
  const SIZE_T bytes = (kExpanded.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  void* memory = block ? ::GlobalLock(block) : nullptr;
  if (memory) {
    std::memcpy(memory, kExpanded.c_str(), bytes);
    ::GlobalUnlock(block);
    if (!::SetClipboardData(CF_UNICODETEXT, block)) {
      ::GlobalFree(block);
      ok = false;
    }
  } else {
    if (block)
      ::GlobalFree(block);
    ok = false;
  }
  ok = ::CloseClipboard() && ok;
  DWORD_PTR result = 0;
  const UINT flags = SMTO_NORMAL | SMTO_ABORTIFHUNG;
  if (method < 3) {
    HWND fg = ::GetForegroundWindow();
    GUITHREADINFO info{};
    info.cbSize = 72;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(fg, nullptr), &info);
    HWND focus = info.hwndFocus;
    if (!focus)
      return false;
    if (method == 0) {
      for (wchar_t c : kRaw) {
        ok = ::SendMessageTimeoutW(focus, WM_CHAR, c, 0, flags, 1000, &result) && ok;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageW(&msg);
        }
      }
    } else if (method == 1) {
      ok = ::SendMessageTimeoutW(focus, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kRaw.c_str()),
                                 flags, 1000, &result) &&
           ok;
    } else {
      ok = ::SendMessageTimeoutW(focus, WM_PASTE, 0, 0, flags, 1000, &result) && ok;
    }
  } else {
    // The engine's wait: until Alt, Shift and the Windows keys are up, polled as it polls.
    const auto anyHeld = [] {
      for (int vk : {VK_MENU, VK_SHIFT, VK_LWIN, VK_RWIN}) {
        if (::GetAsyncKeyState(vk) & 0x8000)
          return true;
      }
      return false;
    };
    const ULONGLONG start = ::GetTickCount64();
    while (anyHeld() && ::GetTickCount64() - start < quilvex::kModifierReleaseWaitMs)
      ::Sleep(quilvex::kModifierPollMs);
    ::keybd_event(VK_CONTROL, static_cast<BYTE>(::MapVirtualKeyW(VK_CONTROL, 0)), 0, 0);
    ::keybd_event('V', static_cast<BYTE>(::MapVirtualKeyW('V', 0)), 0, 0);
    ::keybd_event('V', static_cast<BYTE>(::MapVirtualKeyW('V', 0)), KEYEVENTF_KEYUP, 0);
    ::keybd_event(VK_CONTROL, static_cast<BYTE>(::MapVirtualKeyW(VK_CONTROL, 0)), KEYEVENTF_KEYUP,
                  0);
  }
  return ok;
}

}  // namespace minimal
