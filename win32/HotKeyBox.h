#pragma once
// A slot row's hotkey box: the system's msctls_hotkey32 control, read and written as a shortcut
// code (engine/ShortCut.h).

#include <windows.h>

#include "engine/Slots.h"

namespace quilvex::win32 {

// Registers the hotkey control class (InitCommonControlsEx, ICC_HOTKEY_CLASS); cheap to repeat.
void EnsureHotKeyBoxClass();

// The box's input rules: a key alone or with Shift alone is invalid, and nothing is put in its
// place (no modifier is ever added to what the user types).
void HotKeyBoxSetRules(HWND box);

// Sets the box to a code; only its low 16 bits count and bits 8-12 are lost.
void HotKeyBoxSet(HWND box, std::int64_t code);

// The box's code; the extended-key flag is dropped.
ShortCut HotKeyBoxGet(HWND box);

}  // namespace quilvex::win32
