#include "win32/HotKeyBox.h"

#include "engine/ShortCut.h"
#include "win32/CommonControls.h"

namespace quilvex::win32 {

void EnsureHotKeyBoxClass() {
  LoadCommonControls(ICC_HOTKEY_CLASS);
}

HWND CreateHotKeyBox(HWND parent, int controlId, int x, int y, int width, int height) {
  EnsureHotKeyBoxClass();
  HWND box =
      ::CreateWindowExW(0, HOTKEY_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width,
                        height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                        ::GetModuleHandleW(nullptr), nullptr);
  if (box) {
    HotKeyBoxSetRules(box);
    HotKeyBoxSet(box, 0);
  }
  return box;
}

void HotKeyBoxSetRules(HWND box) {
  // Invalid: a key alone or with Shift alone; the replacement modifiers are none, so the control
  // never adds a modifier to what is typed.
  ::SendMessageW(box, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(0, 0));
}

void HotKeyBoxSet(HWND box, std::int64_t code) {
  ::SendMessageW(box, HKM_SETHOTKEY, HotKeyBoxValueFromShortCut(code), 0);
}

ShortCut HotKeyBoxGet(HWND box) {
  const LRESULT value = ::SendMessageW(box, HKM_GETHOTKEY, 0, 0);
  return ShortCutFromHotKeyBoxValue(static_cast<std::uint64_t>(value));
}

}  // namespace quilvex::win32
