// Typing a snippet as keystrokes against the recording desktop: the keys of the layout in front,
// the user's held modifiers released first in the same batch and put back after, batches with
// the pin checked between them, the typing delay, refusals, and no key left down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/FakeDesktop.h"
#include "engine/TextInsertion.h"

namespace quilvex {
namespace {

using test::FakeDesktop;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::string> KeyBatches(const FakeDesktop& desktop) {
  std::vector<std::string> batches;
  for (const std::string& line : desktop.log) {
    if (line.rfind("Keys", 0) == 0)
      batches.push_back(line);
  }
  return batches;
}

// The clipboard gets the expanded text first; then one batch types it, each character on its
// US key with its scan code, the token as Enter, the tab as Tab, the emoji as its two units.
TEST(TypeKeys, ClipboardFirstThenTheLayoutsKeysInOneBatch) {
  FakeDesktop desktop;
  TextInsertion insertion(desktop);
  insertion.PasteInFocus(u"aB{\\n}\t\U0001F600", InsertionMethod::kTypeKeys);
  ASSERT_FALSE(desktop.log.empty());
  EXPECT_EQ(desktop.log.front(), "Clipboard aB\r\n\t\xF0\x9F\x98\x80");
  EXPECT_THAT(KeyBatches(desktop),
              ElementsAre("Keys 41 1E 0, 41 1E 2, A0 2A 0, 42 30 0, 42 30 2, A0 2A 2, "
                          "0D 1C 0, 0D 1C 2, 09 0F 0, 09 0F 2, "
                          "00 D83D 4, 00 D83D 6, 00 DE00 4, 00 DE00 6"));
  EXPECT_THAT(desktop.keyPresses, ElementsAre("41", "Shift+42", "0D", "09", "U+D83D", "U+DE00"));
  EXPECT_TRUE(desktop.systemDown.empty());
}

// The layout of the window in front decides the keys: the same text on a German layout takes
// AltGr for @ and the German Z key.
TEST(TypeKeys, KeysComeFromTheLayoutOfTheWindowInFront) {
  FakeDesktop desktop;
  desktop.layouts = {test::InstalledGerman()};
  TextInsertion insertion(desktop);
  insertion.PasteInFocus(u"z@", InsertionMethod::kTypeKeys);
  EXPECT_THAT(KeyBatches(desktop),
              ElementsAre("Keys 5A 15 0, 5A 15 2, A2 1D 0, A5 38 1, 51 10 0, 51 10 2, A5 38 3, "
                          "A2 1D 2"));
  EXPECT_THAT(desktop.keyPresses, ElementsAre("5A", "Alt/Win+Ctrl+51"));
}

// With Caps Lock on, the letters go with Shift the other way, so the case that arrives is the
// text's; with it off, as they are.
TEST(TypeKeys, CapsLockDoesNotChangeTheCase) {
  for (const bool caps : {false, true}) {
    SCOPED_TRACE(caps ? "Caps Lock on" : "Caps Lock off");
    FakeDesktop desktop;
    desktop.capsLock = caps;
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"aB1", InsertionMethod::kTypeKeys);
    if (caps)
      EXPECT_THAT(desktop.keyPresses, ElementsAre("Shift+41", "42", "31"));
    else
      EXPECT_THAT(desktop.keyPresses, ElementsAre("41", "Shift+42", "31"));
  }
}

// Keys still held from the hotkey, after the wait, are released at the head of the first batch
// (a tap first where Alt or a Windows key would open a menu), so that no letter goes with them;
// those the user still holds are put back afterwards, and the system's key state is the
// keyboard's. Let go during the wait, nothing needs releasing.
TEST(TypeKeys, HeldModifiersNeverTurnLettersIntoShortcuts) {
  struct Case {
    const char* what;
    std::set<std::uint8_t> held;
    std::uint64_t releaseAtMs;
    const char* firstBatchStart;
  };
  const Case cases[] = {
      {"Alt", {kVkLMenu}, 60000, "Keys E8 E8 0, E8 E8 2, A4 A4 2, 41 1E 0"},
      {"Ctrl+Alt", {kVkLControl, kVkLMenu}, 60000, "Keys E8 E8 0, E8 E8 2, A4 A4 2, A2 A2 2, 41"},
      {"right Shift", {kVkRShift}, 60000, "Keys A1 A1 2, 41 1E 0"},
      {"left Windows key", {kVkLWin}, 60000, "Keys E8 E8 0, E8 E8 2, 5B 5B 3, 41 1E 0"},
      {"Ctrl let go during the wait", {kVkLControl}, 200, "Keys 41 1E 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    desktop.Hold(c.held, c.releaseAtMs);
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"ab", InsertionMethod::kTypeKeys);
    EXPECT_THAT(desktop.keyPresses, ElementsAre("41", "42"));
    const std::vector<std::string> batches = KeyBatches(desktop);
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.front().rfind(c.firstBatchStart, 0), 0u) << batches.front();
    EXPECT_EQ(desktop.systemDown, desktop.held);
    desktop.LetGo();
    EXPECT_TRUE(desktop.systemDown.empty());
    EXPECT_EQ(desktop.menusOpened, 0);
  }
}

// The text goes in batches of kKeystrokesPerBatch characters, the pin checked before each; a
// modifier the user presses while it goes out is released at the head of the next batch, so no
// letter goes with it. With the keyboard followed (here because a hotkey was released for the
// keys) it is put back at the end while still held; without, it is left up, as after a paste.
TEST(TypeKeys, LongTextGoesInBatchesAndTheUsersKeysOnlyBetweenThem) {
  for (const bool followed : {true, false}) {
    SCOPED_TRACE(followed ? "keyboard followed" : "keyboard not followed");
    FakeDesktop desktop;
    desktop.releaseAtMs = 60000;
    TextInsertion insertion(desktop);
    insertion.GuardOwnKeys(followed);
    int batches = 0;
    desktop.afterSendKeys = [&] {
      if (++batches == 1)
        desktop.UserKey(kVkLMenu, false);  // the user presses Alt after the first batch
    };
    const std::u16string text(2 * kKeystrokesPerBatch + 5, u'x');
    insertion.PasteInFocus(text, InsertionMethod::kTypeKeys);
    const std::vector<std::string> keys = KeyBatches(desktop);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[1].rfind("Keys E8 E8 0, E8 E8 2, A4 A4 2, 58 2D 0", 0), 0u) << keys[1];
    // Every x went out, and none with Alt down.
    EXPECT_EQ(desktop.keyPresses, std::vector<std::string>(text.size(), "58"));
    int typedBatches = 0;
    for (const std::string& k : keys)
      typedBatches += k.find("58 2D 0") != std::string::npos;
    EXPECT_EQ(typedBatches, 3);
    if (followed) {
      // Alt is still held: it is down again for the system, with a tap after it.
      EXPECT_EQ(keys.back(), "Keys A4 A4 0, E8 E8 0, E8 E8 2");
      EXPECT_EQ(desktop.systemDown, (std::set<std::uint8_t>{kVkLMenu}));
    } else {
      EXPECT_EQ(keys.size(), 3u);
      EXPECT_TRUE(desktop.systemDown.empty());
    }
    desktop.LetGo();
    EXPECT_EQ(desktop.menusOpened, 0);
  }
}

// Another window comes to the front while the text goes out: nothing more is typed, the
// window-changed notice is told once, and no key is left down.
TEST(TypeKeys, PinCheckedBetweenBatches) {
  FakeDesktop desktop;
  TextInsertion insertion(desktop);
  int notices = 0;
  insertion.SetWindowChangedHandler([&] { ++notices; });
  int batches = 0;
  desktop.afterSendKeys = [&] {
    if (++batches == 1)
      desktop.foreground = 0x999;
  };
  insertion.PasteInFocus(std::u16string(3 * kKeystrokesPerBatch, u'A'), InsertionMethod::kTypeKeys);
  EXPECT_EQ(desktop.keyPresses.size(), kKeystrokesPerBatch);
  EXPECT_EQ(KeyBatches(desktop).size(), 1u);
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(desktop.systemDown.empty());
}

// With a typing delay, each character is a batch of its own, the delay between them, and the
// pin is checked before each; without one, no pause at all. A delay above the bound is cut.
TEST(TypeKeys, TypingDelayBetweenCharacters) {
  struct Case {
    std::uint32_t delay;
    std::size_t batches;
    std::vector<std::string> sleeps;
  };
  const Case cases[] = {
      {0, 1, {}},
      {25, 3, {"Sleep 25", "Sleep 25"}},
      {kMaxTypingDelayMs + 5000,
       3,
       {"Sleep " + std::to_string(kMaxTypingDelayMs),
        "Sleep " + std::to_string(kMaxTypingDelayMs)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    FakeDesktop desktop;
    TextInsertion insertion(desktop);
    insertion.SetTypingDelay(c.delay);
    insertion.PasteInFocus(u"a\U0001F600b", InsertionMethod::kTypeKeys);
    EXPECT_EQ(KeyBatches(desktop).size(), c.batches);
    std::vector<std::string> sleeps;
    for (const std::string& line : desktop.log) {
      if (line.rfind("Sleep", 0) == 0)
        sleeps.push_back(line);
    }
    EXPECT_THAT(sleeps, ElementsAreArray(c.sleeps));
    EXPECT_THAT(desktop.keyPresses, ElementsAre("41", "U+D83D", "U+DE00", "42"));
  }
}

// The system refuses keys (a target with higher rights): the rest of the text is not sent, the
// releases a refused batch cut off go in on their own, no key stays down, and the refusal is told
// as the protected-target notice.
TEST(TypeKeys, RefusedKeysStopTheTextAndLeaveNoKeyDown) {
  struct Case {
    const char* what;
    std::vector<std::size_t> taken;
    std::vector<std::string> batches;
  };
  const Case cases[] = {
      {"refused whole", {0}, {"Keys | A0 2A 0, 41 1E 0, 41 1E 2, A0 2A 2, 42 30 0, 42 30 2"}},
      {"stopped after Shift and A down",
       {2},
       {"Keys A0 2A 0, 41 1E 0 | 41 1E 2, A0 2A 2, 42 30 0, 42 30 2", "Keys 41 1E 2, A0 2A 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    desktop.keysTaken = c.taken;
    TextInsertion insertion(desktop);
    int refusals = 0;
    insertion.SetProtectedTargetHandler([&] { ++refusals; });
    insertion.PasteInFocus(u"Ab", InsertionMethod::kTypeKeys);
    EXPECT_THAT(KeyBatches(desktop), ElementsAreArray(c.batches));
    EXPECT_TRUE(desktop.systemDown.empty());
    EXPECT_EQ(refusals, 1);
  }
}

// A stale press, or another window in front once the held keys are let go: nothing is typed.
TEST(TypeKeys, NothingTypedWhereThePinFails) {
  FakeDesktop stale;
  TextInsertion a(stale);
  PressTarget pin = a.PinTarget(kStalePressMs + 1);
  a.PasteInFocus(u"abc", InsertionMethod::kTypeKeys, ClipboardHistory::kKeepOut, pin);
  EXPECT_TRUE(KeyBatches(stale).empty());
  EXPECT_EQ(stale.clipboard, u"abc");

  FakeDesktop moved;
  moved.Hold({kVkLMenu}, 100);
  moved.onSleep = [&] { moved.foreground = 0x999; };
  TextInsertion b(moved);
  b.PasteInFocus(u"abc", InsertionMethod::kTypeKeys);
  EXPECT_TRUE(KeyBatches(moved).empty());
}

}  // namespace
}  // namespace quilvex
