#pragma once
// Conversions of the shortcut code (engine/Slots.h) into the forms the system takes: the
// modifier flags and key of RegisterHotKey, and the value a hotkey box (msctls_hotkey32) is
// set to and reports.

#include <cstdint>

#include "engine/Slots.h"

namespace quilvex {

// The modifier set of a shortcut code (kShift, kAlt, kCtrl may be OR-ed together).
enum ShiftStateElement : std::uint8_t { kShift = 1, kAlt = 2, kCtrl = 4 };
using ShiftState = std::uint8_t;

// RegisterHotKey's modifier flags.
inline constexpr std::uint32_t kModAlt = 0x0001;
inline constexpr std::uint32_t kModControl = 0x0002;
inline constexpr std::uint32_t kModShift = 0x0004;

// The hotkey box's modifier flags (high byte of its 16-bit value).
inline constexpr std::uint8_t kHotKeyFShift = 0x01;
inline constexpr std::uint8_t kHotKeyFControl = 0x02;
inline constexpr std::uint8_t kHotKeyFAlt = 0x04;
inline constexpr std::uint8_t kHotKeyFExt = 0x08;

struct HotKeyCombo {
  std::uint16_t key;
  std::uint32_t modifiers;
  friend bool operator==(const HotKeyCombo&, const HotKeyCombo&) = default;
};

// Splits a code into its key part (code AND 0x1FFF) and its modifier set.
struct KeyAndShift {
  std::uint16_t key;
  ShiftState shift;
  friend bool operator==(const KeyAndShift&, const KeyAndShift&) = default;
};
KeyAndShift ShortCutToKey(ShortCut code);

// The key and RegisterHotKey modifier flags of a code. Never MOD_WIN, never MOD_NOREPEAT.
HotKeyCombo ShortCutToHotKey(ShortCut code);

// The HKM_SETHOTKEY wParam for a code: only the low 16 bits of `code` count; the key part's low
// byte goes in, bits 8-12 are lost, the modifiers become HOTKEYF flags in the high byte.
std::uint16_t HotKeyBoxValueFromShortCut(std::int64_t code);

// The code for an HKM_GETHOTKEY result: virtual key from the low byte, Shift/Ctrl/Alt from the
// HOTKEYF flags of the next byte; HOTKEYF_EXT and everything above bit 15 are dropped.
ShortCut ShortCutFromHotKeyBoxValue(std::uint64_t hkmGetHotKeyResult);

// The code a hotkey box reports after it was set to `code`: what a settings value holds for a
// number read from the settings file.
ShortCut HotKeyBoxCode(std::int64_t code);

}  // namespace quilvex
