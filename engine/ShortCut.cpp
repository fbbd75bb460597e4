#include "engine/ShortCut.h"

namespace quilvex {

KeyAndShift ShortCutToKey(ShortCut code) {
  ShiftState shift = 0;
  if (code & kShortCutShift)
    shift |= kShift;
  if (code & kShortCutCtrl)
    shift |= kCtrl;
  if (code & kShortCutAlt)
    shift |= kAlt;
  return {static_cast<std::uint16_t>(code & kShortCutKeyMask), shift};
}

HotKeyCombo ShortCutToHotKey(ShortCut code) {
  const KeyAndShift split = ShortCutToKey(code);
  std::uint32_t modifiers = 0;
  if (split.shift & kShift)
    modifiers |= kModShift;
  if (split.shift & kAlt)
    modifiers |= kModAlt;
  if (split.shift & kCtrl)
    modifiers |= kModControl;
  return {split.key, modifiers};
}

std::uint16_t HotKeyBoxValueFromShortCut(std::int64_t code) {
  // Only the low 16 bits of the value count (a negative or oversized settings value included).
  const KeyAndShift split = ShortCutToKey(static_cast<ShortCut>(static_cast<std::uint64_t>(code)));
  std::uint8_t flags = 0;
  if (split.shift & kShift)
    flags |= kHotKeyFShift;
  if (split.shift & kCtrl)
    flags |= kHotKeyFControl;
  if (split.shift & kAlt)
    flags |= kHotKeyFAlt;
  // The control holds one key byte: bits 8-12 of the key part have no place there.
  return static_cast<std::uint16_t>((flags << 8) | (split.key & 0xFF));
}

ShortCut ShortCutFromHotKeyBoxValue(std::uint64_t hkmGetHotKeyResult) {
  const auto key = static_cast<std::uint8_t>(hkmGetHotKeyResult & 0xFF);
  const auto flags = static_cast<std::uint8_t>((hkmGetHotKeyResult >> 8) & 0xFF);
  unsigned code = key;
  if (flags & kHotKeyFShift)
    code |= kShortCutShift;
  if (flags & kHotKeyFControl)
    code |= kShortCutCtrl;
  if (flags & kHotKeyFAlt)
    code |= kShortCutAlt;
  return static_cast<ShortCut>(code);  // HOTKEYF_EXT has no bit in the code
}

ShortCut HotKeyBoxCode(std::int64_t code) {
  return ShortCutFromHotKeyBoxValue(HotKeyBoxValueFromShortCut(code));
}

}  // namespace quilvex
