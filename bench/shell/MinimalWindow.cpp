// The yardstick for the first opening of the settings window: the least a Win32 program must do
// to show the same window: one top-level window with a scrolling container and the same 400
// child controls (100 group boxes, each with a text box, a label and a hotkey box), filled with
// the slots of the run's settings file (every text, the combinations of the slots that have one),
// shown and painted. No settings file read, no hotkeys, no tray icon, no language texts. The
// program starts idle with its window hidden (title "minimal idle"); the message kOpen makes and
// fills the controls, shows the window and paints it, then the title says "minimal ready".
//
// Built twice: bare (the system's classic controls in the system font), and with
// MINIMAL_SAME_LOOK, which gives the controls what the settings window's have: the visual styles
// of the common controls 6 (the same manifest) and the Tahoma 8 pt font.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "MinimalShell.h"

namespace {

constexpr UINT kOpen = WM_APP + 2;

HWND Make(DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y,
          int width, int height, HWND parent, int id, HFONT font) {
  HWND h = ::CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleW(nullptr), nullptr);
  if (font)
    ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return h;
}

void CreateControls(HWND top) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);
  HFONT font = nullptr;
#ifdef MINIMAL_SAME_LOOK
  LOGFONTW lf{};
  lf.lfHeight = -11;
  lf.lfCharSet = DEFAULT_CHARSET;
  ::lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
  font = ::CreateFontIndirectW(&lf);
#endif
  HWND box = Make(WS_EX_CLIENTEDGE, L"STATIC", L"", WS_VSCROLL, 0, 22, 659, 550, top, 0, nullptr);
  for (int i = 1; i <= 100; ++i) {
    const std::wstring caption = L"String " + std::to_wstring(i);
    HWND frame = Make(0, L"BUTTON", caption.c_str(), BS_GROUPBOX, 0, 57 + 43 * (i - 1), 630, 43,
                      box, 0, font);
    Make(WS_EX_CLIENTEDGE, L"EDIT", minimal::SlotText(i).c_str(), WS_TABSTOP, 11, 16, 390, 21,
         frame, 0, font);
    Make(0, L"STATIC", L"Hotkey:", 0, 413, 18, 40, 13, frame, 0, font);
    HWND hotKey = Make(WS_EX_CLIENTEDGE, HOTKEY_CLASSW, L"", WS_TABSTOP, 512, 16, 105, 19, frame,
                       100 + i, font);
    if (i <= minimal::kSlotsWithHotKey) {
      ::SendMessageW(hotKey, HKM_SETHOTKEY,
                     MAKEWORD(minimal::SlotKey(i), HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_SHIFT),
                     0);
    }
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
  return minimal::DefaultProc(h, m, w, l);
}

}  // namespace

int wmain() {
  minimal::CreateTopWindow(L"ShellBenchMinimal", L"minimal idle", Proc);
  minimal::RunMessageLoop();
  return 0;
}
