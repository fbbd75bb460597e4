// The program's own synthesized Ctrl+V never triggers its own hotkeys. A fake system holds the
// live registrations and sees the synthesized keys: a key down that matches a live registration
// is taken by that hotkey (as the system does), any other reaches the program in front.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/HotKeys.h"
#include "engine/TextInsertion.h"

namespace quilvex {
namespace {

class FakeSystem : public IHotKeyHost, public IDesktop {
 public:
  std::map<std::int32_t, HotKeyCombo> live;  // registration id -> combination
  std::set<std::uint8_t> down;               // keys down in the input stream
  std::vector<std::int32_t> hotKeysFired;    // ids whose combination a synthesized key matched
  int pastesDelivered = 0;                   // Ctrl+V that reached the program in front
  std::uint32_t slept = 0;
  std::vector<std::string> calls;
  std::uint16_t nextAtom = 0xC000;

  // IHotKeyHost
  std::uint16_t AddAtom(const std::u16string&) override { return nextAtom++; }
  void DeleteAtom(std::uint16_t) override {}
  bool Register(std::int32_t id, std::uint32_t modifiers, std::uint16_t key) override {
    calls.push_back("Register " + std::to_string(id));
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
  void SetClipboardText(const std::u16string&) override {}
  WindowHandle FocusWindow() override { return 0x500; }
  bool SendChar(WindowHandle, char16_t) override { return true; }
  bool SendSetText(WindowHandle, const std::u16string&) override { return true; }
  bool SendPaste(WindowHandle) override { return true; }
  void ProcessMessages() override {}
  std::uint32_t MapVirtualKey(std::uint16_t vk) override { return vk; }
  void KeybdEvent(std::uint8_t vk, std::uint8_t, std::uint32_t flags) override {
    if (flags & kKeyEventKeyUp) {
      down.erase(vk);
      return;
    }
    down.insert(vk);
    if (vk == kVkControl || vk == kVkShift || vk == kVkMenu)
      return;
    std::uint32_t modifiers = 0;
    if (down.count(kVkControl))
      modifiers |= kModControl;
    if (down.count(kVkShift))
      modifiers |= kModShift;
    if (down.count(kVkMenu))
      modifiers |= kModAlt;
    for (const auto& [id, combo] : live) {
      if (combo == HotKeyCombo{vk, modifiers}) {
        hotKeysFired.push_back(id);
        return;
      }
    }
    if (vk == kVkV && modifiers == kModControl)
      ++pastesDelivered;
  }
  bool IsKeyDown(std::uint8_t) override { return false; }
  std::uint64_t NowMs() override { return slept; }
  void SleepMs(std::uint32_t ms) override {
    calls.push_back("Sleep");
    slept += ms;
  }
};

// The settings: slot n holds "text n" and the case's code.
struct Slots {
  std::map<int, ShortCut> codes;
  int method = kPasteKeysMethod;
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

struct Case {
  const char* name;
  std::map<int, ShortCut> codes;
  int pressed;  // the slot whose hotkey the user pressed
  int method;
  int pastes;                  // Ctrl+V that reached the program in front
  std::vector<int> suspended;  // slots released while the keys went out
};

const Case kCases[] = {
    {"ASlotOnCtrlVPastesIntoTheTarget", {{1, kCtrlV}}, 1, kPasteKeysMethod, 1, {1}},
    {"AnotherSlotsPasteIsNotTakenByCtrlV",
     {{1, kCtrlV}, {2, kCtrlAltF11}},
     2,
     kPasteKeysMethod,
     1,
     {1}},
    {"CtrlVWithAnotherModifierIsReleasedToo",
     {{1, kCtrlShiftV}, {2, kCtrlAltF11}},
     2,
     kPasteKeysMethod,
     1,
     {1}},
    {"NoSlotOnCtrlVReleasesNothing", {{2, kCtrlAltF11}}, 2, kPasteKeysMethod, 1, {}},
    {"OtherMethodsSendNoKeysAndReleaseNothing", {{1, kCtrlV}}, 1, 2, 0, {}},
};

class SelfPaste : public ::testing::TestWithParam<Case> {};

TEST_P(SelfPaste, SynthesizedKeysNeverTriggerOwnHotKeys) {
  const Case& c = GetParam();
  FakeSystem system;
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

// Without the release, the same system shows the fault: the paste is taken by the slot's own
// hotkey (and would paste again, without end).
TEST(SelfPasteFixture, ALiveCtrlVRegistrationTakesTheKeys) {
  FakeSystem system;
  TextInsertion insertion(system);
  ASSERT_TRUE(system.Register(7, kModControl, kVkV));
  insertion.PostKeyEx32(kVkV, ssCtrl, false);
  EXPECT_EQ(system.hotKeysFired, std::vector<std::int32_t>{7});
  EXPECT_EQ(system.pastesDelivered, 0);
}

}  // namespace
}  // namespace quilvex
