#pragma once
// The values every piece of the program exchanges about snippet slots: how many there are, the
// shortcut code that binds a slot to a key combination, the default insertion method and the
// line-break token of a slot's one-line text.

#include <cstdint>
#include <string_view>

namespace quilvex {

// Slots are numbered 1 to kSlotCount; every per-slot table is indexed by slot number and every
// pass over the slots walks them in ascending order.
inline constexpr int kSlotCount = 100;

// Stands for a line break inside a slot's one-line text: left brace, backslash, small n, right
// brace. Only the clipboard copy turns it into CR LF, matching it without regard to case.
inline constexpr std::u16string_view kLineBreakToken = u"{\\n}";

// The shortcut code: virtual key in bits 0-7 (bits 8-12 are the upper part of the key field,
// always 0 when read from a hotkey box), 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 = no hotkey.
using ShortCut = std::uint16_t;

inline constexpr ShortCut kShortCutShift = 0x2000;
inline constexpr ShortCut kShortCutCtrl = 0x4000;
inline constexpr ShortCut kShortCutAlt = 0x8000;
inline constexpr ShortCut kShortCutKeyMask = 0x1FFF;

// The insertion methods, numbered as the settings window's method list and the settings file's
// "Method" value number them. The type holds any integer: a value outside the five selects no
// delivery.
enum class InsertionMethod : int {
  kTypeCharacters = 0,  // WM_CHAR per UTF-16 unit
  kReplaceText = 1,     // WM_SETTEXT: the field's whole text
  kPasteMessage = 2,    // WM_PASTE
  kPasteKeys = 3,       // a synthesized Ctrl+V (the default)
  // Real keystrokes planned from the keyboard layout of the window in front, for targets that
  // only forward keys (remote sessions, virtual machine consoles) and fields that refuse pasting.
  kTypeKeys = 4,
};
inline constexpr int kMethodCount = 5;
inline constexpr InsertionMethod kDefaultMethod = InsertionMethod::kPasteKeys;

}  // namespace quilvex
