#pragma once
// The keystrokes that type a text as a keyboard would: every character that the keyboard layout
// of the window in front has a key for goes as that key (virtual key and scan code) with the
// Shift and AltGr presses it needs, so that a viewer that forwards scan codes (a remote session,
// a virtual machine's console) gets the right keys; every other character goes as a Unicode key
// event. The plan is pure: what it needs of the layout it asks through IKeyboardLayouts.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Ports.h"
#include "engine/KeyboardLayouts.h"

namespace quilvex {

// Keys the plan presses besides the layout's character keys.
inline constexpr std::uint8_t kVkTab = 0x09;
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkCapital = 0x14;  // Caps Lock

// The key events that type one character (or one line break): a character's key with its
// modifiers pressed and released around it, or the Unicode events of one code point (a surrogate
// pair's two units together). Every key that goes down in it comes up in it, so the text can be
// cut into batches between any two keystrokes without a key left down.
struct Keystroke {
  std::vector<KeyInput> keys;
  bool unicode = false;  // typed as Unicode events: no key of the layout types it
};

// The keystrokes of a slot's text typed on `layout` (tokens as stored: kLineBreakToken in any
// letter case, and a CR, an LF or a CR LF, press Enter; a tab presses Tab). With `capsLock` on, a
// key that Caps Lock turns to the other case is pressed with Shift the other way, so that the case
// typed is the text's. A character that needs a dead key, or a key combination with Ctrl or Alt
// other than AltGr (a shortcut in the target), goes as Unicode events instead.
std::vector<Keystroke> PlanKeystrokes(std::u16string_view text, IKeyboardLayouts& layouts,
                                      KeyboardLayoutId layout, bool capsLock);

}  // namespace quilvex
