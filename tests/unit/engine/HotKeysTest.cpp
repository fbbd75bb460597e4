// The registration and release passes and the WM_HOTKEY lookup against a host that behaves like
// the system's atom table (a reused number for a new name once an atom is gone) and hotkey
// table (one registration per combination).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeHotKeyHost.h"
#include "engine/HotKeys.h"
#include "engine/PressGate.h"

namespace quilvex {
namespace {

using test::FakeDesktop;
using ::testing::ElementsAre;

using FakeHost = test::FakeHotKeyHost;

// The slots of a settings value, written as the few entries a case needs.
struct SlotTable {
  std::map<int, ShortCut> hotkeys;
  std::map<int, std::u16string> texts;
  InsertionMethod method = InsertionMethod::kReplaceText;
  bool clipboardHistory = false;
  bool clipboardRestore = false;
  std::uint32_t clipboardClearSeconds = 0;

  Settings Value() const {
    Settings value;
    value.clipboardHistory = clipboardHistory;
    value.clipboardRestore = clipboardRestore;
    value.clipboardClearSeconds = clipboardClearSeconds;
    value.method = method;
    for (const auto& [slot, code] : hotkeys)
      value.Slot(slot).hotKey = code;
    for (const auto& [slot, text] : texts)
      value.Slot(slot).text = text;
    return value;
  }
};

struct Fixture : ::testing::Test {
  FakeHost host;
  SlotTable slots;
  HotKeyTable table{host};
  FakeDesktop desktop;
  TextInsertion insertion{desktop};

  // Presses a combination: what the main window's handler gets, if the system posts anything.
  void Press(ShortCut code) {
    desktop.log.clear();
    if (const std::int32_t id = host.IdFor(code))
      table.WMHotKey(static_cast<std::uint64_t>(id), slots.Value(), insertion);
  }
  // Opening and closing the settings window.
  void OpenAndClose() {
    table.UnregisterHotKeys();
    table.RegisterHotKeys(slots.Value());
  }
};

using HotKeyPasses = Fixture;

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

TEST_F(HotKeyPasses, PressDeliversTheSlotsCurrentTextByTheCurrentMethod) {
  slots.hotkeys = {{1, 0xC031}, {2, 0xC032}};
  slots.texts = {{1, u"one"}, {2, u"two"}};
  table.RegisterHotKeys(slots.Value());
  slots.texts[2] = u"edited";  // the value is read when the message arrives
  slots.method = InsertionMethod::kPasteMessage;
  Press(0xC032);
  EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard edited", "Focus", "Paste -> 500"));
}

// The settings file's switch decides whether the text on the clipboard is kept out of the
// clipboard history, whatever the method.
TEST_F(HotKeyPasses, TheClipboardTextStaysOutOfTheHistoryUnlessTheSettingsLetItIn) {
  slots.hotkeys = {{1, 0xC031}};
  slots.texts = {{1, u"secret"}};
  table.RegisterHotKeys(slots.Value());
  for (int method : {0, 1, 2, 3, 4}) {
    for (bool allowed : {false, true}) {
      SCOPED_TRACE(std::to_string(method) + (allowed ? " allowed" : " kept out"));
      slots.method = static_cast<InsertionMethod>(method);
      slots.clipboardHistory = allowed;
      desktop.clipboardHistory = allowed ? ClipboardHistory::kKeepOut : ClipboardHistory::kAllow;
      Press(0xC031);
      EXPECT_EQ(desktop.clipboard, u"secret");
      EXPECT_EQ(desktop.clipboardHistory,
                allowed ? ClipboardHistory::kAllow : ClipboardHistory::kKeepOut);
    }
  }
}

// The settings file's restore and clearing reach every press, whatever the method.
TEST_F(HotKeyPasses, ThePressTakesTheClipboardRestoreAndClearingFromTheSettings) {
  slots.hotkeys = {{1, 0xC031}};
  slots.texts = {{1, u"secret"}};
  table.RegisterHotKeys(slots.Value());
  for (int method : {0, 1, 2, 3}) {
    for (const auto& [restore, seconds] : {std::pair{false, 0u}, {true, 0u}, {false, 9u}}) {
      SCOPED_TRACE(std::to_string(method) + (restore ? " restore" : "") + " clear " +
                   std::to_string(seconds));
      slots.method = static_cast<InsertionMethod>(method);
      slots.clipboardRestore = restore;
      slots.clipboardClearSeconds = seconds;
      desktop.clipboard = u"(earlier)";
      desktop.holdsSnippet = false;
      desktop.clearSeconds = 77;
      Press(0xC031);
      EXPECT_EQ(desktop.clearSeconds, seconds);
      EXPECT_EQ(desktop.clipboard, restore ? u"(earlier)" : u"secret");
    }
  }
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
    table.WMHotKey(id, slots.Value(), insertion);
  EXPECT_TRUE(desktop.log.empty());
}

TEST_F(HotKeyPasses, NothingFiresWhileReleased) {
  slots.hotkeys = {{1, 0xC031}};
  slots.texts = {{1, u"one"}};
  table.RegisterHotKeys(slots.Value());
  const std::int32_t id = table.HotKeyId(1);
  table.UnregisterHotKeys();
  table.WMHotKey(static_cast<std::uint64_t>(id), slots.Value(), insertion);  // a late message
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
  table.WMHotKey(static_cast<std::uint64_t>(table.HotKeyId(9)), slots.Value(), insertion);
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
  table.WMHotKey(0, slots.Value(), insertion);
  EXPECT_TRUE(desktop.log.empty());
}

TEST_F(HotKeyPasses, ClipboardErrorReachesTheCaller) {
  slots.hotkeys = {{1, 0xC031}};
  slots.texts = {{1, u"x"}};
  table.RegisterHotKeys(slots.Value());
  desktop.clipboardError = u"Out of system resources";
  EXPECT_THROW(Press(0xC031), Error);
}

// A hotkey handled between two characters of method 0 (the user pressing another slot, or the
// auto-repeat of the same one) runs its own complete insertion in the middle.
TEST_F(HotKeyPasses, HotKeyNestedInsideMethodZero) {
  slots.hotkeys = {{1, 0xC031}, {2, 0xC032}};
  slots.texts = {{1, u"ab"}, {2, u"Z"}};
  slots.method = InsertionMethod::kTypeCharacters;
  table.RegisterHotKeys(slots.Value());
  bool pressed = false;
  desktop.onProcessMessages = [&] {
    if (!pressed) {
      pressed = true;
      table.WMHotKey(static_cast<std::uint64_t>(host.IdFor(0xC032)), slots.Value(), insertion);
    }
  };
  table.WMHotKey(static_cast<std::uint64_t>(host.IdFor(0xC031)), slots.Value(), insertion);
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard ab", "Focus", "Char 61 -> 500", "Process", "Clipboard Z",
                          "Focus", "Char 5A -> 500", "Process", "Char 62 -> 500", "Process"));
}

// The tray icon's callbacks reach the program while a press waits for the user to let go of Alt.
// A double-click there opens the settings window, which releases every hotkey; it runs only once
// the press has ended, and the Ctrl+V slot released for the paste's keys is never made again
// under another identifier (0, the entry of a released slot).
TEST_F(HotKeyPasses, ATrayActionInsideAPressRunsAfterIt) {
  slots.hotkeys = {{1, 0xC031}, {2, kShortCutCtrl | 'V'}};
  slots.texts = {{1, u"hi"}};
  slots.method = InsertionMethod::kPasteKeys;
  table.RegisterHotKeys(slots.Value());
  desktop.Hold({kVkLControl, kVkLMenu}, 300);
  PressGate gate;
  std::vector<std::string> order;
  bool clicked = false;
  desktop.onSleep = [&] {
    if (!clicked) {
      clicked = true;
      gate.Act([&] {
        order.push_back("settings window opened");
        table.UnregisterHotKeys();
      });
    }
  };
  desktop.afterSendKeys = [&] {
    if (order.empty() || order.back() != "paste")
      order.push_back("paste");
  };
  gate.Press([&] { Press(0xC031); }, [] {});
  EXPECT_TRUE(clicked);
  EXPECT_THAT(order, ElementsAre("paste", "settings window opened"));
  EXPECT_TRUE(host.registrations.empty());
  EXPECT_TRUE(host.faults.empty()) << host.faults.front();
  EXPECT_FALSE(gate.Busy());
}

// Even when a release pass does run inside a press (nothing may hold it back), the slots released
// for the paste keys stay released: none is made again, under its identifier or under 0.
TEST_F(HotKeyPasses, AReleasePassInsideAPressIsNotUndoneByIt) {
  slots.hotkeys = {{1, 0xC031}, {2, kShortCutCtrl | 'V'}};
  slots.texts = {{1, u"hi"}};
  slots.method = InsertionMethod::kPasteKeys;
  table.RegisterHotKeys(slots.Value());
  desktop.Hold({kVkLMenu}, 300);
  bool released = false;
  desktop.onSleep = [&] {
    if (!released) {
      released = true;
      table.UnregisterHotKeys();
    }
  };
  Press(0xC031);
  EXPECT_TRUE(released);
  EXPECT_TRUE(host.registrations.empty());
  EXPECT_TRUE(host.faults.empty()) << host.faults.front();
  EXPECT_FALSE(table.IsRegistered(2));
  // Registered anew meanwhile, the slot keeps that registration.
  table.RegisterHotKeys(slots.Value());
  released = false;
  desktop.onSleep = [&] {
    if (!released) {
      released = true;
      OpenAndClose();
    }
  };
  desktop.Hold({kVkLMenu}, desktop.now + 300);
  Press(0xC031);
  EXPECT_TRUE(released);
  EXPECT_TRUE(table.IsRegistered(2));
  EXPECT_EQ(host.registrations.size(), 2u);
  EXPECT_TRUE(host.faults.empty()) << host.faults.front();
}

// Another program holds the clipboard for three seconds while the user holds the hotkey, which
// repeats some thirty times a second. The error is shown once: the presses that come while its
// box is open (its message loop lets them in) are dropped without waiting for the clipboard
// again. Once the box is closed and the clipboard free, a press works.
TEST_F(HotKeyPasses, ABusyClipboardIsShownOnceWhileTheHotKeyRepeats) {
  slots.hotkeys = {{1, 0xC031}};
  slots.texts = {{1, u"x"}};
  table.RegisterHotKeys(slots.Value());
  desktop.clipboardError = u"Cannot open clipboard: Access is denied.";
  PressGate gate;
  int attempts = 0;
  int boxes = 0;
  int boxesOpen = 0;
  int mostOpen = 0;
  std::function<void()> press;
  const std::function<void()> showError = [&] {
    ++boxes;
    mostOpen = std::max(mostOpen, ++boxesOpen);
    // A box on top of a box is the fault; the case does not stack them further.
    for (int i = 0; i < 90 && boxesOpen == 1; ++i)
      press();
    --boxesOpen;
  };
  press = [&] {
    gate.Press(
        [&] {
          ++attempts;
          Press(0xC031);
        },
        showError);
  };
  press();
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(mostOpen, 1);
  EXPECT_EQ(attempts, 1);
  desktop.clipboardError.clear();
  press();
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(desktop.clipboard, u"x");
  EXPECT_EQ(boxes, 1);
}

}  // namespace
}  // namespace quilvex
