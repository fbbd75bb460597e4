// The program's own synthesized Ctrl+V never triggers its own hotkeys. A fake system holds the
// live registrations and sees the synthesized keys: a key down that matches a live registration
// is taken by that hotkey (as the system does), any other reaches the program in front.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/HotKeys.h"
#include "engine/Terminals.h"
#include "engine/TextInsertion.h"
#include "tests/support/FakeKeyboardLayouts.h"

namespace quilvex {
namespace {

class FakeSystem : public IHotKeyHost, public IDesktop {
 public:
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

  // IDesktop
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
  TargetProcess ForegroundProcess() override { return {}; }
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
  IKeyboardLayouts& KeyboardLayouts() override { return layouts; }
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
  TextInsertion insertion(system);
  table.RegisterHotKeys(slots);
  const std::map<std::int32_t, HotKeyCombo> before = system.live;
  system.calls.clear();

  table.WMHotKey(static_cast<std::uint64_t>(table.HotKeyId(c.pressed)), slots, insertion);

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
    TextInsertion insertion(system);
    table.RegisterHotKeys(slots);
    system.registeredAtMs.clear();
    table.WMHotKey(static_cast<std::uint64_t>(table.HotKeyId(1)), slots, insertion);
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
  TextInsertion insertion(system);
  ASSERT_TRUE(system.Register(7, kModControl, kVkV));
  insertion.PressKeyWithModifiers(kVkV, kCtrl, false);
  EXPECT_EQ(system.hotKeysFired, std::vector<std::int32_t>{7});
  EXPECT_EQ(system.pastesDelivered, 0);
}

}  // namespace
}  // namespace quilvex
