// The registration and release passes and the lookup of a hotkey's slot, pressed through the
// press path, against a host that behaves like the system's atom table (a reused number for a new
// name once an atom is gone) and hotkey table (one registration per combination).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/HotKeys.h"
#include "tests/unit/engine/HotKeyFixture.h"

namespace quilvex {
namespace {

using ::testing::ElementsAre;

using HotKeyPasses = test::HotKeyFixture;

TEST_F(HotKeyPasses, RegistersEachSlotWithACodeUnderItsOwnAtom) {
  slots.hotkeys = {{1, 0xC031}, {7, 0x2000}, {100, 0x0070}};
  table.RegisterHotKeys(slots.Value());
  ASSERT_EQ(host.registrations.size(), 3u);
  for (int slot : {1, 7, 100}) {
    SCOPED_TRACE(slot);
    const std::int32_t id = table.HotKeyId(slot);
    ASSERT_NE(id, 0);
    EXPECT_EQ(host.atoms.at(static_cast<std::uint16_t>(id)).name, HotKeyAtomName(slot));
    EXPECT_EQ(host.registrations.at(id), ShortCutToHotKey(slots.hotkeys[slot]));
  }
  EXPECT_EQ(HotKeyAtomName(100), u"TQHotKey100");
  EXPECT_EQ(table.HotKeyId(2), 0);  // code 0: no atom, no registration
  EXPECT_EQ(table.HotKeyId(0), 0);
  EXPECT_FALSE(table.IsRegistered(kSlotCount + 1));
  EXPECT_EQ(host.addCalls, 3);
  // A code without modifiers registers the bare key; Shift with key 0 is a hotkey too.
  EXPECT_EQ(host.registrations.at(table.HotKeyId(100)), (HotKeyCombo{0x70, 0}));
  EXPECT_EQ(host.registrations.at(table.HotKeyId(7)), (HotKeyCombo{0, kModShift}));
}

TEST_F(HotKeyPasses, ReleaseGivesBackExactlyWhatIsHeld) {
  table.UnregisterHotKeys();  // at start nothing is held: nothing is called
  EXPECT_TRUE(host.faults.empty());
  slots.hotkeys = {{3, 0x4041}, {4, 0x4042}};
  table.RegisterHotKeys(slots.Value());
  table.UnregisterHotKeys();
  table.UnregisterHotKeys();  // opening while already open
  EXPECT_TRUE(host.atoms.empty());
  EXPECT_TRUE(host.registrations.empty());
  EXPECT_THAT(host.faults, ElementsAre());
  EXPECT_EQ(table.HotKeyId(3), 0);
}

TEST_F(HotKeyPasses, UnknownOrSystemIdentifiersDoNothing) {
  slots.hotkeys = {{1, 0xC031}};
  table.RegisterHotKeys(slots.Value());
  const std::uint64_t ids[] = {0,
                               1,
                               0xBFFF,
                               0xFFFF,
                               static_cast<std::uint64_t>(-2),
                               static_cast<std::uint64_t>(table.HotKeyId(1)) + (1ULL << 32)};
  for (std::uint64_t id : ids)
    PressHotKey(table, runner, slots.Value(), id);
  EXPECT_TRUE(desktop.log.empty());
}

TEST_F(HotKeyPasses, NothingFiresWhileReleased) {
  slots.hotkeys = {{1, 0xC031}};
  slots.texts = {{1, u"one"}};
  table.RegisterHotKeys(slots.Value());
  const std::int32_t id = table.HotKeyId(1);
  table.UnregisterHotKeys();
  PressHotKey(table, runner, slots.Value(), static_cast<std::uint64_t>(id));  // a late message
  EXPECT_TRUE(desktop.log.empty());
}

TEST_F(HotKeyPasses, SameCodeTwiceOnlyTheLowerSlotWorks) {
  slots.hotkeys = {{5, 0xC035}, {9, 0xC035}};
  slots.texts = {{5, u"five"}, {9, u"nine"}};
  table.RegisterHotKeys(slots.Value());
  EXPECT_EQ(host.registerCalls, 2);  // both tried, in ascending order
  EXPECT_TRUE(table.IsRegistered(5));
  EXPECT_FALSE(table.IsRegistered(9));
  EXPECT_NE(table.HotKeyId(9), 0);  // its atom is held, and given back by the release
  Press(0xC035);
  EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard five", "Focus", "SetText five -> 500"));
  // Even an identifier equal to slot 9's atom does not select it: it has no registration.
  desktop.log.clear();
  PressHotKey(table, runner, slots.Value(), static_cast<std::uint64_t>(table.HotKeyId(9)));
  EXPECT_TRUE(desktop.log.empty());
  table.UnregisterHotKeys();
  EXPECT_TRUE(host.atoms.empty());
  EXPECT_THAT(host.faults, ElementsAre());
}

// The sequence that breaks a table keeping old identifiers: a slot loses its hotkey, the atom
// number it held goes to another slot's name, and the old entry would then catch that slot's
// presses (and give its atom back twice).
TEST_F(HotKeyPasses, ClearedSlotNeverCatchesAnotherSlotsIdentifier) {
  slots.hotkeys = {{1, 0xC031}, {2, 0xC032}, {3, 0xC033}};
  slots.texts = {{1, u"one"}, {2, u"two"}, {3, u"three"}};
  table.RegisterHotKeys(slots.Value());
  slots.hotkeys.erase(2);  // the user clears slot 2's hotkey
  OpenAndClose();
  OpenAndClose();
  for (auto [slot, code] : {std::pair{1, 0xC031}, std::pair{3, 0xC033}}) {
    SCOPED_TRACE(slot);
    Press(static_cast<ShortCut>(code));
    ASSERT_FALSE(desktop.log.empty());
    EXPECT_EQ(desktop.log.front(), "Clipboard " + EncodeUtf8(slots.texts[slot]));
  }
  Press(0xC032);
  EXPECT_TRUE(desktop.log.empty());
  EXPECT_EQ(table.HotKeyId(2), 0);
  EXPECT_FALSE(table.IsRegistered(2));
  // Every atom held once, by its own slot; nothing freed that was not held.
  EXPECT_THAT(host.faults, ElementsAre());
  ASSERT_EQ(host.atoms.size(), 2u);
  for (const auto& [value, atom] : host.atoms)
    EXPECT_EQ(atom.refs, 1);
  table.UnregisterHotKeys();
  EXPECT_TRUE(host.atoms.empty());
  EXPECT_THAT(host.faults, ElementsAre());
}

TEST_F(HotKeyPasses, RegisteringAgainWithoutReleaseTakesNoSecondReference) {
  slots.hotkeys = {{1, 0xC031}};
  table.RegisterHotKeys(slots.Value());
  table.RegisterHotKeys(slots.Value());
  ASSERT_EQ(host.atoms.size(), 1u);
  EXPECT_EQ(host.atoms.begin()->second.refs, 1);
  EXPECT_TRUE(table.IsRegistered(1));
  EXPECT_THAT(host.faults, ElementsAre());
}

TEST_F(HotKeyPasses, OneSlotsFailureDoesNotStopThePass) {
  slots.hotkeys = {{1, 0xC031}, {2, 0xC032}, {4, 0xC034}};
  host.throwingName = HotKeyAtomName(2);
  table.RegisterHotKeys(slots.Value());
  EXPECT_TRUE(table.IsRegistered(1));
  EXPECT_EQ(table.HotKeyId(2), 0);
  EXPECT_EQ(table.HotKeyId(3), 0);
  EXPECT_TRUE(table.IsRegistered(4));
}

TEST_F(HotKeyPasses, FailedAtomRegistersNothing) {
  host.failAtoms = true;
  slots.hotkeys = {{1, 0xC031}, {2, 0xC032}};
  table.RegisterHotKeys(slots.Value());
  EXPECT_EQ(host.registerCalls, 0);  // identifier 0 would match every empty entry
  EXPECT_EQ(table.HotKeyId(1), 0);
  PressHotKey(table, runner, slots.Value(), 0);
  EXPECT_TRUE(desktop.log.empty());
}

}  // namespace
}  // namespace quilvex
