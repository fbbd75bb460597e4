// engine_target.exe: the program in front that the insertion tests type into.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/InsertionTarget.h"

using namespace quilvex::test;

namespace {

HWND g_top = nullptr;
HWND g_edit = nullptr;
WNDPROC g_editProc = nullptr;
// UTF-16 units in arrival order; a character outside the BMP takes two entries.
std::vector<wchar_t> g_chars;

LRESULT CALLBACK EditProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Recorded before the Edit handles it, so a character the Edit refuses still counts.
  if (m == WM_CHAR)
    g_chars.push_back(static_cast<wchar_t>(wp));
  return ::CallWindowProcW(g_editProc, w, m, wp, lp);
}

LRESULT CALLBACK TopProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case kTargetCharCount:
      return static_cast<LRESULT>(g_chars.size());
    case kTargetCharAt:
      // -1 cannot be mistaken for a recorded unit, which lies between 0 and 0xFFFF.
      return wp < g_chars.size() ? static_cast<LRESULT>(g_chars[wp]) : -1;
    case kTargetHang: {
      const std::wstring name = kTargetHangingEvent + std::to_wstring(::GetCurrentProcessId());
      // OpenEventW finds only an existing event, so the test must create it before posting
      // kTargetHang; otherwise the thread just sleeps unannounced. Process 1234 looks for
      // QuilvexEngineTargetHanging1234.
      if (HANDLE hanging = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str())) {
        ::SetEvent(hanging);
        ::CloseHandle(hanging);
      }
      ::Sleep(static_cast<DWORD>(wp));
      return 0;
    }
    case kTargetHoldClipboard:
      return ::OpenClipboard(w) ? 1 : 0;
    case kTargetReleaseClipboard:
      return ::CloseClipboard() ? 1 : 0;
    case kTargetFocus:
      ::SetForegroundWindow(w);
      ::SetFocus(g_edit);
      return reinterpret_cast<LRESULT>(g_edit);
    case kTargetReset:
      // Emptying the Edit sends WM_SETTEXT, not WM_CHAR, so the record stays empty.
      g_chars.clear();
      ::SetWindowTextW(g_edit, L"");
      return 0;
    case WM_SIZE:
      ::MoveWindow(g_edit, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    // Passes the focus on when the top-level window gets it, since keys typed there would bypass
    // EditProc.
    case WM_SETFOCUS:
      ::SetFocus(g_edit);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcW(w, m, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = TopProc;
  wc.hInstance = instance;
  wc.lpszClassName = kTargetClass;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  ::RegisterClassW(&wc);
  g_top = ::CreateWindowExW(0, kTargetClass, L"Engine target", WS_OVERLAPPEDWINDOW, 50, 50, 400,
                            300, nullptr, nullptr, instance, nullptr);
  g_edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL,
                             0, 0, 400, 300, g_top, nullptr, instance, nullptr);
  // The call that installs EditProc returns the Edit's own procedure, which EditProc needs for
  // every message it forwards.
  g_editProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(g_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  ::ShowWindow(g_top, SW_SHOW);
  ::SetForegroundWindow(g_top);
  ::SetFocus(g_edit);
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on an error; both end the loop. TranslateMessage
  // makes the WM_CHAR messages out of key presses.
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
