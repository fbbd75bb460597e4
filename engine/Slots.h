#pragma once
// The values every piece of the program exchanges about snippet slots: how many there are, the
// shortcut code that binds a slot to a key combination, the default insertion method and the
// line-break token of a slot's one-line text.

#include <cstdint>
#include <string_view>

namespace quilvex {

// Slots are numbered 1 to SlotCount; every per-slot table is indexed by slot number and every
// pass over the slots walks them in ascending order.
inline constexpr int SlotCount = 100;

// Stands for a line break inside a slot's one-line text: left brace, backslash, small n, right
// brace. Only the clipboard copy turns it into CR LF, matching it without regard to case.
inline constexpr std::u16string_view LineBreakToken = u"{\\n}";

// The shortcut code: virtual key in bits 0-7 (bits 8-12 are the upper part of the key field,
// always 0 when read from a hotkey box), 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 0 = no hotkey.
using ShortCut = std::uint16_t;

inline constexpr ShortCut kShortCutShift = 0x2000;
inline constexpr ShortCut kShortCutCtrl = 0x4000;
inline constexpr ShortCut kShortCutAlt = 0x8000;
inline constexpr ShortCut kShortCutKeyMask = 0x1FFF;

// Insertion methods, by index of the method list: 0 WM_CHAR per unit, 1 WM_SETTEXT, 2 WM_PASTE,
// 3 synthesized Ctrl+V (the default). Any other index selects no delivery.
inline constexpr int kMethodCount = 4;
inline constexpr int kDefaultMethod = 3;

}  // namespace quilvex
