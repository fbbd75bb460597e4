// A hotkey's press: the slot's current text by the settings' method and options, nested presses,
// the press gate around it; and the program's own synthesized keys never triggering its own
// hotkeys. For those, a fake system holds the live registrations and sees the synthesized keys: a
// key down that matches a live registration is taken by that hotkey (as the system does), any
// other reaches the program in front.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/HotKeyPress.h"
#include "engine/HotKeys.h"
#include "engine/PressGate.h"
#include "engine/Terminals.h"
#include "tests/support/FakeKeyboardLayouts.h"
#include "tests/unit/engine/HotKeyFixture.h"

namespace quilvex {
namespace {

using ::testing::ElementsAre;

class FakeSystem : public IHotKeyHost,
                   public ISnippetClipboard,
                   public IForegroundTarget,
                   public IKeyboardInput,
                   public IClock {
 public:
  DesktopPorts Ports() { return {*this, *this, *this, *this}; }
  std::map<std::int32_t, HotKeyCombo> live;  // registration id -> combination
  std::set<std::uint8_t> down;               // keys down in the input stream
  std::vector<std::int32_t> hotKeysFired;    // ids whose combination a synthesized key matched
  int pastesDelivered = 0;                   // pastes that reached the program in front
  int controlCharacters = 0;                 // Ctrl+V typed into a terminal as ^V
  std::uint32_t slept = 0;
  std::vector<std::string> calls;
  std::uint16_t nextAtom = 0xC000;

  // IHotKeyHost
  std::uint16_t AddAtom(const std::u16string&) override { return nextAtom++; }
  void DeleteAtom(std::uint16_t) override {}
  bool Register(std::int32_t id, std::uint32_t modifiers, std::uint16_t key) override {
    calls.push_back("Register " + std::to_string(id));
    registeredAtMs.push_back(slept);
    for (const auto& [other, combo] : live) {
      if (other != id && combo == HotKeyCombo{key, modifiers})
        return false;
    }
    live[id] = {key, modifiers};
    return true;
  }
  void Unregister(std::int32_t id) override {
    calls.push_back("Unregister " + std::to_string(id));
    live.erase(id);
  }

  // The desktop
  void SetClipboardText(const std::u16string&, ClipboardHistory, ClipboardRendering) override {}
  bool KeepClipboard() override { return false; }
  bool SnippetOnClipboard() override { return false; }
  bool SnippetRequestedBy(std::uint32_t) override { return false; }
  bool RestoreClipboard() override { return false; }
  void ClearClipboardAfter(std::uint32_t) override {}
  WindowHandle FocusWindow() override { return 0x500; }
  WindowHandle ForegroundWindow() override { return 0x400; }
  std::uint32_t WindowProcess(WindowHandle) override { return 0x77; }
  std::u16string WindowClass(WindowHandle) override { return windowClass; }
  std::u16string windowClass = u"Notepad";
  TargetProcess ProcessOf(WindowHandle, std::uint32_t) override { return {}; }
  std::optional<std::uint32_t> OwnIntegrity() override { return std::nullopt; }
  SendOutcome SendChar(WindowHandle, char16_t) override { return SendOutcome::kHandled; }
  SendOutcome SendSetText(WindowHandle, const std::u16string&) override {
    return SendOutcome::kHandled;
  }
  SendOutcome SendPaste(WindowHandle) override { return SendOutcome::kHandled; }
  void ProcessMessages() override {}
  std::uint32_t MapVirtualKey(std::uint16_t vk) override { return vk; }
  std::size_t SendKeys(std::span<const KeyInput> keys) override {
    for (const KeyInput& k : keys)
      Key(k.vk, k.flags);
    return keys.size();
  }
  void Key(std::uint8_t vk, std::uint32_t flags) {
    ++keysSent;
    if (flags & kKeyEventKeyUp) {
      down.erase(vk);
      return;
    }
    down.insert(vk);
    const auto any = [&](std::initializer_list<std::uint8_t> keys) {
      for (const std::uint8_t k : keys) {
        if (down.count(k))
          return true;
      }
      return false;
    };
    if (vk == kVkControl || vk == kVkShift || vk == kVkMenu || vk == kVkLShift ||
        vk == kVkLControl || vk == kVkRMenu)
      return;
    std::uint32_t modifiers = 0;
    if (any({kVkControl, kVkLControl}))
      modifiers |= kModControl;
    if (any({kVkShift, kVkLShift}))
      modifiers |= kModShift;
    if (any({kVkMenu, kVkRMenu}))
      modifiers |= kModAlt;
    for (const auto& [id, combo] : live) {
      if (combo == HotKeyCombo{vk, modifiers}) {
        hotKeysFired.push_back(id);
        return;
      }
    }
    // Ctrl+V pastes in an ordinary window; a terminal pastes on Shift+Insert and takes Ctrl+V as
    // the character ^V.
    const bool terminal = IsTerminalWindowClass(windowClass);
    if (vk == kVkV && modifiers == kModControl)
      ++(terminal ? controlCharacters : pastesDelivered);
    if (vk == kVkInsert && modifiers == kModShift && terminal)
      ++pastesDelivered;
  }
  // The US layout; the fake types the key's plain character into the program in front.
  test::FakeKeyboardLayouts layouts{test::InstalledUs()};
  bool IsCapsLockOn() override { return false; }
  bool IsKeyDown(std::uint8_t) override { return false; }
  bool StartKeyWatch() override { return watchWorks; }
  void StopKeyWatch() override {}
  bool IsHeldByUser(std::uint8_t) override { return false; }
  // The watch sees the keys sent so far once the input queue has passed them.
  std::uint32_t OwnKeysSeen() override { return slept >= ownKeysPassAtMs ? keysSent : 0; }
  bool watchWorks = false;
  std::uint64_t ownKeysPassAtMs = 0;
  std::uint32_t keysSent = 0;
  std::vector<std::uint64_t> registeredAtMs;
  std::uint64_t NowMs() override { return slept; }
  void SleepMs(std::uint32_t ms) override {
    calls.push_back("Sleep");
    slept += ms;
  }
};

// The settings: slot n holds "text n" and the case's code.
struct Slots {
  std::map<int, ShortCut> codes;
  InsertionMethod method = InsertionMethod::kPasteKeys;
  operator Settings() const {  // NOLINT(google-explicit-constructor): read where a value is
    Settings value;
    value.method = method;
    for (int slot = 1; slot <= 9; ++slot)
      value.Slot(slot).text = u"text " + std::u16string(1, static_cast<char16_t>(u'0' + slot));
    for (const auto& [slot, code] : codes)
      value.Slot(slot).hotKey = code;
    return value;
  }
};

constexpr ShortCut kCtrlV = kShortCutCtrl | 'V';
constexpr ShortCut kCtrlShiftV = kShortCutCtrl | kShortCutShift | 'V';
constexpr ShortCut kCtrlAltF11 = kShortCutCtrl | kShortCutAlt | 0x7A;
constexpr ShortCut kShiftInsert = kShortCutShift | kVkInsert;
constexpr ShortCut kCtrlShiftInsert = kShortCutCtrl | kShortCutShift | kVkInsert;

struct Case {
  const char* name;
  std::map<int, ShortCut> codes;
  int pressed;  // the slot whose hotkey the user pressed
  InsertionMethod method;
  int pastes;                                // pastes that reached the program in front
  std::vector<int> suspended;                // slots released while the keys went out
  const char16_t* windowClass = u"Notepad";  // the window in front
};

const Case kCases[] = {
    {"ASlotOnCtrlVPastesIntoTheTarget", {{1, kCtrlV}}, 1, InsertionMethod::kPasteKeys, 1, {1}},
    {"AnotherSlotsPasteIsNotTakenByCtrlV",
     {{1, kCtrlV}, {2, kCtrlAltF11}},
     2,
     InsertionMethod::kPasteKeys,
     1,
     {1}},
    {"CtrlVWithAnotherModifierIsReleasedToo",
     {{1, kCtrlShiftV}, {2, kCtrlAltF11}},
     2,
     InsertionMethod::kPasteKeys,
     1,
     {1}},
    {"NoSlotOnCtrlVReleasesNothing", {{2, kCtrlAltF11}}, 2, InsertionMethod::kPasteKeys, 1, {}},
    {"OtherMethodsSendNoKeysAndReleaseNothing",
     {{1, kCtrlV}},
     1,
     InsertionMethod::kPasteMessage,
     0,
     {}},
    // A terminal gets Shift+Insert: the slots on it are released, the ones on Ctrl+V are not
    // (no Ctrl+V goes out).
    {"ATerminalGetsShiftInsert",
     {{2, kCtrlAltF11}},
     2,
     InsertionMethod::kPasteKeys,
     1,
     {},
     u"PuTTY"},
    {"ASlotOnShiftInsertIsReleasedForATerminal",
     {{1, kShiftInsert}, {2, kCtrlAltF11}, {3, kCtrlV}},
     2,
     InsertionMethod::kPasteKeys,
     1,
     {1},
     u"ConsoleWindowClass"},
    {"ShiftInsertWithAnotherModifierIsReleasedToo",
     {{1, kCtrlShiftInsert}, {2, kCtrlAltF11}},
     2,
     InsertionMethod::kPasteKeys,
     1,
     {1},
     u"mintty"},
    // Typed keys are the layout's keys alone, with Shift or with AltGr (Ctrl+Alt): a slot on any
    // such combination is released while they go out ("text 2" types a T); one with Ctrl or
    // Alt alone is not.
    {"TypedKeysReleaseSlotsOnKeysTheyMayPress",
     {{1, 'T'}, {2, kCtrlAltF11}, {3, kShortCutShift | 'T'}, {4, kCtrlV}, {5, kShortCutAlt | 'T'}},
     2,
     InsertionMethod::kTypeKeys,
     0,
     {1, 2, 3}},
    {"AnOrdinaryWindowLeavesShiftInsertAlone",
     {{1, kShiftInsert}, {2, kCtrlAltF11}},
     2,
     InsertionMethod::kPasteKeys,
     1,
     {},
     u"Notepad"},
};

class SelfPaste : public ::testing::TestWithParam<Case> {};

TEST_P(SelfPaste, SynthesizedKeysNeverTriggerOwnHotKeys) {
  const Case& c = GetParam();
  FakeSystem system;
  system.windowClass = c.windowClass;
  Slots slots;
  slots.codes = c.codes;
  slots.method = c.method;
  HotKeyTable table(system);
  PressRunner runner(system.Ports(), system.layouts);
  table.RegisterHotKeys(slots);
  const std::map<std::int32_t, HotKeyCombo> before = system.live;
  system.calls.clear();

  PressHotKey(table, runner, slots, static_cast<std::uint64_t>(table.HotKeyId(c.pressed)));

  EXPECT_TRUE(system.hotKeysFired.empty())
      << "a synthesized key fired hotkey " << system.hotKeysFired.front();
  EXPECT_EQ(system.pastesDelivered, c.pastes);
  EXPECT_EQ(system.controlCharacters, 0);
  // Every registration is back as it was, and each suspended one was released, given time to
  // let the keys pass, and made again.
  EXPECT_EQ(system.live, before);
  std::vector<std::string> expected;
  for (int slot : c.suspended)
    expected.push_back("Unregister " + std::to_string(table.HotKeyId(slot)));
  if (!c.suspended.empty())
    expected.push_back("Sleep");
  for (int slot : c.suspended)
    expected.push_back("Register " + std::to_string(table.HotKeyId(slot)));
  std::vector<std::string> calls;
  for (const std::string& call : system.calls) {
    if (call != "Sleep" || !c.suspended.empty())
      calls.push_back(call);
  }
  EXPECT_EQ(calls, expected);
  for (const auto& [slot, code] : c.codes)
    EXPECT_TRUE(table.IsRegistered(slot)) << slot;
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfPaste, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Ctrl+V slot is registered again once the program's own keys have passed the input queue
// (a slow hook of another program may hold them up), at most after the bound; without a way to
// follow the keys, after the whole bound.
TEST(SelfPasteGuard, RegistersAgainOnceTheOwnKeysHavePassed) {
  struct Case {
    const char* what;
    bool watchWorks;
    std::uint64_t keysPassAtMs;
    std::uint64_t registeredAtMs;
  };
  const Case cases[] = {
      {"keys pass at once", true, 0, 0},
      {"a hook holds them for 200 ms", true, 200, 200},
      {"they never show", true, 1000000, kOwnKeysPassWaitMs},
      {"the keyboard cannot be followed", false, 0, kOwnKeysPassWaitMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSystem system;
    system.watchWorks = c.watchWorks;
    system.ownKeysPassAtMs = c.keysPassAtMs;
    Slots slots;
    slots.codes = {{1, kCtrlV}};
    HotKeyTable table(system);
    PressRunner runner(system.Ports(), system.layouts);
    table.RegisterHotKeys(slots);
    system.registeredAtMs.clear();
    PressHotKey(table, runner, slots, static_cast<std::uint64_t>(table.HotKeyId(1)));
    EXPECT_EQ(system.pastesDelivered, 1);
    EXPECT_TRUE(system.hotKeysFired.empty());
    ASSERT_EQ(system.registeredAtMs.size(), 1u);
    EXPECT_GE(system.registeredAtMs[0], c.registeredAtMs);
    EXPECT_LE(system.registeredAtMs[0], c.registeredAtMs + 1);
    EXPECT_TRUE(table.IsRegistered(1));
  }
}

// Without the release, the same system shows the fault: the paste is taken by the slot's own
// hotkey (and would paste again, without end).
TEST(SelfPasteFixture, ALiveCtrlVRegistrationTakesTheKeys) {
  FakeSystem system;
  ASSERT_TRUE(system.Register(7, kModControl, kVkV));
  const KeyInput plainCtrlV[] = {
      {kVkControl, 0, 0}, {kVkV, 0, 0}, {kVkV, 0, kKeyEventKeyUp}, {kVkControl, 0, kKeyEventKeyUp}};
  system.SendKeys(plainCtrlV);
  EXPECT_EQ(system.hotKeysFired, std::vector<std::int32_t>{7});
  EXPECT_EQ(system.pastesDelivered, 0);
}

using HotKeyPresses = test::HotKeyFixture;

TEST_F(HotKeyPresses, PressDeliversTheSlotsCurrentTextByTheCurrentMethod) {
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
TEST_F(HotKeyPresses, TheClipboardTextStaysOutOfTheHistoryUnlessTheSettingsLetItIn) {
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
TEST_F(HotKeyPresses, ThePressTakesTheClipboardRestoreAndClearingFromTheSettings) {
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

TEST_F(HotKeyPresses, ClipboardErrorReachesTheCaller) {
  slots.hotkeys = {{1, 0xC031}};
  slots.texts = {{1, u"x"}};
  table.RegisterHotKeys(slots.Value());
  desktop.clipboardError = u"Out of system resources";
  EXPECT_THROW(Press(0xC031), Error);
}

// A hotkey handled between two characters of method 0 (the user pressing another slot, or the
// auto-repeat of the same one) runs its own complete insertion in the middle.
TEST_F(HotKeyPresses, HotKeyNestedInsideMethodZero) {
  slots.hotkeys = {{1, 0xC031}, {2, 0xC032}};
  slots.texts = {{1, u"ab"}, {2, u"Z"}};
  slots.method = InsertionMethod::kTypeCharacters;
  table.RegisterHotKeys(slots.Value());
  bool pressed = false;
  desktop.onProcessMessages = [&] {
    if (!pressed) {
      pressed = true;
      PressHotKey(table, runner, slots.Value(), static_cast<std::uint64_t>(host.IdFor(0xC032)));
    }
  };
  PressHotKey(table, runner, slots.Value(), static_cast<std::uint64_t>(host.IdFor(0xC031)));
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard ab", "Focus", "Char 61 -> 500", "Process", "Clipboard Z",
                          "Focus", "Char 5A -> 500", "Process", "Char 62 -> 500", "Process"));
}

// The tray icon's callbacks reach the program while a press waits for the user to let go of Alt.
// A double-click there opens the settings window, which releases every hotkey; it runs only once
// the press has ended, and the Ctrl+V slot released for the paste's keys is never made again
// under another identifier (0, the entry of a released slot).
TEST_F(HotKeyPresses, ATrayActionInsideAPressRunsAfterIt) {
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
TEST_F(HotKeyPresses, AReleasePassInsideAPressIsNotUndoneByIt) {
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
TEST_F(HotKeyPresses, ABusyClipboardIsShownOnceWhileTheHotKeyRepeats) {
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
