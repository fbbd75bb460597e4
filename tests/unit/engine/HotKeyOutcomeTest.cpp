// What the registration pass records per slot, and the check the settings window makes while the
// user edits a row, against a host that behaves like the system's hotkey table shared with other
// programs (one registration per combination, whoever holds it).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "engine/HotKeys.h"
#include "tests/support/FakeHotKeyHost.h"

namespace quilvex {
namespace {

constexpr ShortCut kCtrlAlt = kShortCutCtrl | kShortCutAlt;

// The settings' codes, indexed by slot number.
struct CodeSlots {
  SlotCodes codes{};
  operator Settings() const {  // NOLINT(google-explicit-constructor): read where a value is
    Settings value;
    for (int slot = 1; slot <= kSlotCount; ++slot)
      value.Slot(slot).hotKey = codes[static_cast<std::size_t>(slot)];
    return value;
  }
};

struct Outcomes : ::testing::Test {
  test::FakeHotKeyHost host;
  CodeSlots slots;
  HotKeyTable table{host};
};

constexpr SlotOutcome kNone{};
constexpr SlotOutcome kRegistered{HotKeyOutcome::kRegistered, 0};
constexpr SlotOutcome kTaken{HotKeyOutcome::kTaken, 0};
constexpr SlotOutcome SameAs(int slot) {
  return {HotKeyOutcome::kDuplicate, slot};
}

TEST_F(Outcomes, TheRegistrationPassRecordsWhatBecameOfEachSlot) {
  host.HoldElsewhere(kCtrlAlt | '1');
  struct Row {
    int slot;
    ShortCut code;
    SlotOutcome want;
  };
  const Row rows[] = {
      {1, kCtrlAlt | '1', kTaken},            // another program holds it
      {2, kCtrlAlt | '2', kRegistered},       // works
      {3, kCtrlAlt | '1', SameAs(1)},         // same as a lower slot, even one that has no hold
      {4, kCtrlAlt | '2', SameAs(2)},         // same as a lower slot that works
      {5, 0x70, kRegistered},                 // a bare key works like any other
      {6, kShortCutCtrl | '2', kRegistered},  // other modifiers, another combination
      {7, 0, kNone},                          // no hotkey
      {8, kCtrlAlt | '2', SameAs(2)},         // the lowest slot is named, not the nearest
      {100, kShortCutShift | 'Q', kRegistered},
  };
  for (const Row& r : rows)
    slots.codes[static_cast<std::size_t>(r.slot)] = r.code;
  table.RegisterHotKeys(slots);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.slot);
    EXPECT_EQ(table.Outcome(r.slot), r.want);
    EXPECT_EQ(table.IsRegistered(r.slot), r.want == kRegistered);
  }
  EXPECT_EQ(table.Outcome(0), kNone);
  EXPECT_EQ(table.Outcome(kSlotCount + 1), kNone);
}

TEST_F(Outcomes, ReleaseKeepsTheOutcomeAndTheNextPassReplacesIt) {
  host.HoldElsewhere(kCtrlAlt | '1');
  slots.codes[1] = kCtrlAlt | '1';
  slots.codes[2] = kCtrlAlt | '3';
  table.RegisterHotKeys(slots);
  table.UnregisterHotKeys();  // the settings window opens: what the pass found is still shown
  EXPECT_EQ(table.Outcome(1), kTaken);
  EXPECT_EQ(table.Outcome(2), kRegistered);

  host.otherPrograms.clear();  // the other program lets go
  slots.codes[2] = 0;          // and the user clears row 2
  table.RegisterHotKeys(slots);
  EXPECT_EQ(table.Outcome(1), kRegistered);
  EXPECT_EQ(table.Outcome(2), kNone);
}

TEST_F(Outcomes, ASlotThatFailsOnItsOwnCountsAsNotWorking) {
  slots.codes[1] = kCtrlAlt | '1';
  slots.codes[2] = kCtrlAlt | '2';
  host.throwingName = HotKeyAtomName(1);  // its step fails half-way: it does not work
  table.RegisterHotKeys(slots);
  EXPECT_EQ(table.Outcome(1), kTaken);
  EXPECT_EQ(table.Outcome(2), kRegistered);

  host.failAtoms = true;  // no identifier: nothing is registered
  host.throwingName.clear();
  table.RegisterHotKeys(slots);
  EXPECT_EQ(table.Outcome(1), kTaken);
  EXPECT_EQ(table.Outcome(2), kTaken);
}

TEST_F(Outcomes, TheProbeTriesTheCombinationAndLetsItGoAtOnce) {
  host.HoldElsewhere(kCtrlAlt | '1');
  EXPECT_FALSE(table.WouldRegister(kCtrlAlt | '1'));
  EXPECT_TRUE(table.WouldRegister(kCtrlAlt | '2'));
  EXPECT_TRUE(table.WouldRegister(0x70));
  EXPECT_TRUE(host.registrations.empty()) << "the probe keeps nothing";
  EXPECT_TRUE(host.faults.empty()) << "a refused probe is not released: " << host.faults.front();

  // While the table holds its registrations, its own combinations count as free and only the
  // probe of a free one touches the system.
  slots.codes[5] = kCtrlAlt | '5';
  table.RegisterHotKeys(slots);
  EXPECT_TRUE(table.WouldRegister(kCtrlAlt | '5'));
  EXPECT_EQ(host.registrations.size(), 1u);
}

TEST_F(Outcomes, TheCheckWhileEditingFollowsTheRowsAsTheyStandNow) {
  host.HoldElsewhere(kCtrlAlt | '1');
  SlotCodes codes{};
  codes[2] = kCtrlAlt | '7';
  codes[4] = kCtrlAlt | '7';
  codes[6] = kCtrlAlt | '1';
  codes[9] = kShortCutShift | 'A';
  EXPECT_EQ(table.CheckHotKey(codes, 2), kRegistered);
  EXPECT_EQ(table.CheckHotKey(codes, 4), SameAs(2));  // the higher row is the one marked
  EXPECT_EQ(table.CheckHotKey(codes, 6), kTaken);
  EXPECT_EQ(table.CheckHotKey(codes, 9), kRegistered);
  EXPECT_EQ(table.CheckHotKey(codes, 3), kNone);  // a cleared row
  EXPECT_EQ(table.CheckHotKey(codes, 0), kNone);
  EXPECT_EQ(table.CheckHotKey(codes, kSlotCount + 1), kNone);
  codes[2] = kCtrlAlt | '8';  // the lower row moves away: the higher one now has it
  EXPECT_EQ(table.CheckHotKey(codes, 4), kRegistered);
  EXPECT_TRUE(host.registrations.empty());
}

TEST(BareKey, OnlyCtrlOrAltKeepTheKeyForOtherPrograms) {
  EXPECT_FALSE(TakesKeyFromEveryProgram(0));
  EXPECT_TRUE(TakesKeyFromEveryProgram(0x70));                  // F1
  EXPECT_TRUE(TakesKeyFromEveryProgram(kShortCutShift | 'A'));  // Shift+A
  EXPECT_FALSE(TakesKeyFromEveryProgram(kShortCutCtrl | 'A'));
  EXPECT_FALSE(TakesKeyFromEveryProgram(kShortCutAlt | 0x70));
  EXPECT_FALSE(TakesKeyFromEveryProgram(kShortCutShift | kShortCutCtrl | 'A'));
}

}  // namespace
}  // namespace quilvex
