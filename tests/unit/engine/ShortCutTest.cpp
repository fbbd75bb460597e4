// Shortcut codes in their four forms: the code, the key and shift set, RegisterHotKey's flags
// and the hotkey box's 16-bit value.
#include <gtest/gtest.h>

#include "engine/ShortCut.h"

namespace quilvex {
namespace {

struct ToHotKeyCase {
  ShortCut code;
  std::uint16_t key;
  std::uint32_t modifiers;
};

TEST(ShortCutToHotKey, SplitsKeyAndModifierFlags) {
  const ToHotKeyCase cases[] = {
      {0x0000, 0x00, 0},                           // no hotkey
      {0x2000, 0x00, kModShift},                   // Shift with key 0 is still a hotkey
      {0x31 + 0x4000 + 0x8000, 0x31, 3},           // Ctrl+Alt+1
      {0x41 + 0x2000 + 0x4000 + 0x8000, 0x41, 7},  // Shift+Ctrl+Alt+A
      {0x4000, 0x00, kModControl},                 // Ctrl bit is not MOD_NOREPEAT
      {0x8000 + 0x70, 0x70, kModAlt},              // Alt+F1
      {0x1234, 0x1234, 0},                         // bits 8-12 stay in the key part
      {0xFFFF, 0x1FFF, kModAlt | kModControl | kModShift},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const HotKeyCombo combo = ShortCutToHotKey(c.code);
    EXPECT_EQ(combo.key, c.key);
    EXPECT_EQ(combo.modifiers, c.modifiers);
    EXPECT_EQ(combo.modifiers & ~7u, 0u);  // never MOD_WIN or MOD_NOREPEAT
  }
}

TEST(ShortCutToKey, GivesTheShiftSet) {
  EXPECT_EQ(ShortCutToKey(0xE041), (KeyAndShift{0x41, kShift | kCtrl | kAlt}));
  EXPECT_EQ(ShortCutToKey(0x2041), (KeyAndShift{0x41, kShift}));
  EXPECT_EQ(ShortCutToKey(0x0000), (KeyAndShift{0, 0}));
}

struct BoxCase {
  std::int64_t code;       // as a settings value may hold it
  std::uint16_t boxValue;  // HKM_SETHOTKEY wParam
  ShortCut readBack;       // the code the box then reports
};

TEST(HotKeyBoxValue, WriteAndReadBack) {
  const BoxCase cases[] = {
      {0, 0x0000, 0},
      {0x2000, 0x0100, 0x2000},
      {0x31 + 0x4000 + 0x8000, 0x0631, 0xC031},
      {0x41 + 0x2000 + 0x4000 + 0x8000, 0x0741, 0xE041},
      {0x1234, 0x0034, 0x0034},            // bits 8-12 never reach the control
      {0x1F00 + 0x4000, 0x0200, 0x4000},   // key part all in bits 8-12
      {0x10000 + 0x4041, 0x0241, 0x4041},  // only the low 16 bits count
      {0x7FFF0000LL + 0x8070, 0x0470, 0x8070},
      {-1, 0x07FF, 0xE0FF},                 // low 16 bits 0xFFFF
      {-0x10000 + 0x2041, 0x0141, 0x2041},  // negative, low 16 bits 0x2041
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(HotKeyBoxValueFromShortCut(c.code), c.boxValue);
    EXPECT_EQ(ShortCutFromHotKeyBoxValue(c.boxValue), c.readBack);
  }
}

TEST(HotKeyBoxValue, ReadDropsExtendedFlagAndHighBits) {
  // The keypad Enter (extended) and the main Enter give the same code.
  EXPECT_EQ(ShortCutFromHotKeyBoxValue(0x0A0D), 0x400D);
  EXPECT_EQ(ShortCutFromHotKeyBoxValue(0x020D), 0x400D);
  EXPECT_EQ(ShortCutFromHotKeyBoxValue(0x0800), 0x0000);
  // Only the low 16 bits of the message result are the control's value.
  EXPECT_EQ(ShortCutFromHotKeyBoxValue(0xFFFFFFFF00000141ULL), 0x2041);
  EXPECT_EQ(ShortCutFromHotKeyBoxValue(0x0000000000F00141ULL), 0x2041);
}

}  // namespace
}  // namespace quilvex
