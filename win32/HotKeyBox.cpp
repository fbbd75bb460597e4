#include "win32/HotKeyBox.h"

#include "engine/ShortCut.h"
#include "win32/CommonControls.h"

namespace quilvex::win32 {

void EnsureHotKeyBoxClass() {
  LoadCommonControls(ICC_HOTKEY_CLASS);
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
