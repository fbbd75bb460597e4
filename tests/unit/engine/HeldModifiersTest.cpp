// The user's modifiers around the keys a press sends, paste keys and typed keys alike: waited for,
// released at the head of the batch, put back while still held; never a key of the user between
// the release and the keys, never a key left down that the user does not hold, whatever the
// system takes of a batch or the keyboard watch tells.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FakeDesktop.h"
#include "engine/Press.h"

namespace quilvex {
namespace {

using test::FakeDesktop;
using test::Request;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A Ctrl+Alt hotkey fires while Alt is still down; the Ctrl+V waits until it is let go (Alt,
// Shift or a Windows key, either side), for a bounded time. Let go in time, exactly the four key
// events go out after the wait, in one batch.
TEST(PasteKeys, CtrlVWaitsForTheModifiersThatWouldSpoilIt) {
  struct Case {
    const char* what;
    std::uint8_t held;
  };
  const Case cases[] = {
      {"left Alt", kVkLMenu},     {"right Alt", kVkRMenu},       {"left Shift", kVkLShift},
      {"right Shift", kVkRShift}, {"left Windows key", kVkLWin}, {"right Windows key", kVkRWin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    desktop.Hold({c.held}, 45);
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"x", InsertionMethod::kPasteKeys));
    EXPECT_GE(desktop.now, 45u);
    EXPECT_LE(desktop.now, 45u + kModifierPollMs);
    EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard x", "Map 11", "Map 56", "Map 56", "Map 11",
                                              "Keys 11 11 0, 56 56 0, 56 56 2, 11 11 2"));
    EXPECT_TRUE(desktop.systemDown.empty());
  }
}

TEST(PasteKeys, OtherMethodsDoNotWaitForModifiers) {
  for (int method : {0, 1, 2}) {
    SCOPED_TRACE(method);
    FakeDesktop desktop;
    desktop.Hold({kVkLMenu}, 60000);
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"x", static_cast<InsertionMethod>(method)));
    EXPECT_EQ(desktop.now, 0u);
  }
}

// Keys still held after the wait are released for the target around the Ctrl+V and put back
// after it. The target then sees a plain Ctrl+V, no lone Alt or Windows key opens a menu (neither
// the release nor the user's own later release of a key put back), and the system's key state
// is the keyboard's: the keys the user holds are down, no other.
TEST(PasteKeys, HeldKeysNeverTurnThePasteIntoAnotherShortcut) {
  struct Case {
    const char* what;
    std::set<std::uint8_t> held;
    std::uint64_t releaseAtMs;
  };
  const Case cases[] = {
      {"Ctrl+Alt", {kVkLControl, kVkLMenu}, 60000},
      {"AltGr (right Alt with left Ctrl)", {kVkLControl, kVkRMenu}, 60000},
      {"Shift+Windows key", {kVkLShift, kVkLWin}, 60000},
      {"right Windows key alone", {kVkRWin}, 60000},
      {"right Ctrl and right Shift", {kVkRControl, kVkRShift}, 60000},
      {"Ctrl alone", {kVkLControl}, 60000},
      {"Ctrl+Alt let go during the wait", {kVkLControl, kVkLMenu}, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    desktop.Hold(c.held, c.releaseAtMs);
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"x", InsertionMethod::kPasteKeys));
    EXPECT_THAT(desktop.vPresses, ElementsAre("Ctrl"));
    EXPECT_EQ(desktop.systemDown, desktop.held);
    desktop.LetGo();
    EXPECT_TRUE(desktop.systemDown.empty());
    EXPECT_EQ(desktop.menusOpened, 0);
  }
}

// The fixture shows both faults: a Ctrl+V sent while Alt is down is another combination, and a
// lone Alt let go opens the menu bar.
TEST(PasteKeysFixture, SeesAltWithThePasteAndALoneAltReleased) {
  FakeDesktop desktop;
  desktop.Hold({kVkLMenu}, 60000);
  const KeyInput plainCtrlV[] = {
      {kVkControl, 0, 0}, {kVkV, 0, 0}, {kVkV, 0, kKeyEventKeyUp}, {kVkControl, 0, kKeyEventKeyUp}};
  desktop.SendKeys(plainCtrlV);
  EXPECT_THAT(desktop.vPresses, ElementsAre("Alt/Win+Ctrl"));
  FakeDesktop alone;
  alone.Hold({kVkLMenu}, 60000);
  alone.LetGo();
  EXPECT_EQ(alone.menusOpened, 1);
}

// A key of the user reaches the input stream right after the program's first call that sends
// keys: between two of the paste's keys, if they went out one by one, the target would see a
// plain "v" (Ctrl let go) or another combination (Shift or Alt pressed). Held Alt is released in
// the same batch as the paste, so a key of the user cannot come between those either.
TEST(PasteKeys, NoKeyOfTheUserComesBetweenThePastesKeys) {
  struct Case {
    const char* what;
    std::set<std::uint8_t> held;
    std::uint8_t userKey;
    bool up;
  };
  const Case cases[] = {
      {"lets go of Ctrl", {kVkLControl}, kVkLControl, true},
      {"presses Shift", {}, kVkLShift, false},
      {"presses Alt", {}, kVkLMenu, false},
      {"holding Ctrl+Alt, presses Shift", {kVkLControl, kVkLMenu}, kVkLShift, false},
      {"holding Ctrl+Alt, presses Alt again", {kVkLControl, kVkLMenu}, kVkRMenu, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    desktop.Hold(c.held, 60000);
    bool pressed = false;
    desktop.afterSendKeys = [&] {
      if (!pressed)
        desktop.UserKey(c.userKey, c.up);
      pressed = true;
    };
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"x", InsertionMethod::kPasteKeys));
    EXPECT_TRUE(pressed);
    EXPECT_THAT(desktop.vPresses, ElementsAre("Ctrl"));
  }
}

// Windows does not keep a batch whole in every case (Wine puts each of its events in on its own),
// so the user's release of the Ctrl held from a Ctrl+Alt hotkey can come between the paste's
// events. The paste holds the other Ctrl, so the target still sees Ctrl+V, never a bare "v", and
// the user's Ctrl is never released by the program.
TEST(PasteKeys, TheUsersCtrlUpInsideTheBatchNeverCostsThePasteItsCtrl) {
  struct Case {
    const char* what;
    std::set<std::uint8_t> held;
    std::uint8_t letGo;
  };
  const Case cases[] = {
      {"left Ctrl held", {kVkLControl}, kVkLControl},
      {"right Ctrl held", {kVkRControl}, kVkRControl},
      {"left Ctrl and Alt held", {kVkLControl, kVkLMenu}, kVkLControl},
  };
  for (const auto& c : cases) {
    for (std::size_t at = 0; at < 4; ++at) {
      SCOPED_TRACE(std::string(c.what) + ", let go after event " + std::to_string(at));
      FakeDesktop desktop;
      desktop.Hold(c.held, 60000);
      PressRunner runner(desktop.Ports(), desktop.layouts);
      // Only the paste's own events count: the first batch ends with them.
      int batch = 0;
      std::size_t pasteStart = 0;
      desktop.afterSendKeys = [&] { ++batch; };
      desktop.insideBatch = [&](std::size_t i) {
        if (batch == 0 && i == pasteStart + at && desktop.held.count(c.letGo))
          desktop.UserKey(c.letGo, true);
      };
      // With Alt held, the release of Alt and its tap come first in the batch.
      pasteStart = c.held.count(kVkLMenu) ? 3 : 0;
      runner.Run(Request(u"x", InsertionMethod::kPasteKeys));
      EXPECT_THAT(desktop.vPresses, ElementsAre("Ctrl"));
      for (const std::uint8_t k : desktop.systemDown)
        EXPECT_TRUE(desktop.held.count(k)) << FakeDesktop::Hex(k) << " stuck down";
    }
  }
}

// The system takes a batch first to last and may stop anywhere (refused whole, usually). Then no
// key stays down that the user does not hold: a release that the batch meant to send and that did
// not go in is sent once more on its own, and a key whose release did not go in is not put back.
// Only the keys that went in count as sent: the wait for them to pass is not spent in vain.
TEST(PasteKeys, KeysTheSystemDoesNotTakeLeaveNoKeyStuck) {
  struct Case {
    const char* what;
    std::set<std::uint8_t> held;
    std::vector<std::size_t> taken;  // per batch
    std::vector<std::string> vPresses;
    std::vector<std::string> batches;  // after the clipboard and the scan codes
  };
  const Case cases[] = {
      {"refused whole", {}, {0}, {}, {"Keys | 11 11 0, 56 56 0, 56 56 2, 11 11 2"}},
      {"stopped after Ctrl down",
       {},
       {1},
       {},
       {"Keys 11 11 0 | 56 56 0, 56 56 2, 11 11 2", "Keys 11 11 2"}},
      {"stopped after V down",
       {},
       {2},
       {"Ctrl"},
       {"Keys 11 11 0, 56 56 0 | 56 56 2, 11 11 2", "Keys 56 56 2, 11 11 2"}},
      {"stopped after V up",
       {},
       {3},
       {"Ctrl"},
       {"Keys 11 11 0, 56 56 0, 56 56 2 | 11 11 2", "Keys 11 11 2"}},
      {"holding Alt, refused whole",
       {kVkLMenu},
       {0},
       {},
       {"Keys | E8 E8 0, E8 E8 2, A4 A4 2, 11 11 0, 56 56 0, 56 56 2, 11 11 2"}},
      {"holding Alt, stopped inside the tap",
       {kVkLMenu},
       {1},
       {},
       {"Keys E8 E8 0 | E8 E8 2, A4 A4 2, 11 11 0, 56 56 0, 56 56 2, 11 11 2", "Keys E8 E8 2"}},
      {"holding Alt, stopped after its release: put back",
       {kVkLMenu},
       {3},
       {},
       {"Keys E8 E8 0, E8 E8 2, A4 A4 2 | 11 11 0, 56 56 0, 56 56 2, 11 11 2",
        "Keys A4 A4 0, E8 E8 0, E8 E8 2"}},
      // The user's left Ctrl is left as it is: the paste presses the right one.
      {"holding Ctrl+Alt, put back stopped after Alt",
       {kVkLControl, kVkLMenu},
       {7, 1},
       {"Ctrl"},
       {"Keys E8 E8 0, E8 E8 2, A4 A4 2, A3 A3 1, 56 56 0, 56 56 2, A3 A3 3",
        "Keys A4 A4 0 | E8 E8 0, E8 E8 2"}},
      {"holding Ctrl+Alt, put back stopped inside the tap",
       {kVkLControl, kVkLMenu},
       {7, 2},
       {"Ctrl"},
       {"Keys E8 E8 0, E8 E8 2, A4 A4 2, A3 A3 1, 56 56 0, 56 56 2, A3 A3 3",
        "Keys A4 A4 0, E8 E8 0 | E8 E8 2", "Keys E8 E8 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    desktop.Hold(c.held, 60000);
    desktop.keysTaken = c.taken;
    std::optional<std::uint64_t> firstBatchAt;
    desktop.afterSendKeys = [&] {
      if (!firstBatchAt)
        firstBatchAt = desktop.now;
    };
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"x", InsertionMethod::kPasteKeys));
    std::vector<std::string> batches;
    for (const std::string& line : desktop.Events()) {
      if (line.rfind("Keys", 0) == 0)
        batches.push_back(line);
    }
    EXPECT_THAT(batches, ElementsAreArray(c.batches));
    EXPECT_THAT(desktop.vPresses, ElementsAreArray(c.vPresses));
    for (const std::uint8_t k : desktop.systemDown)
      EXPECT_TRUE(desktop.held.count(k)) << FakeDesktop::Hex(k) << " stuck down";
    ASSERT_TRUE(firstBatchAt);
    EXPECT_LT(desktop.now - *firstBatchAt, kOwnKeysPassWaitMs);
  }
}

// The user lets go of a key while it is being put back: the release reaches the system before
// the key goes down again, so the system shows it down while nobody holds it. It is released once
// more, and a key still held stays down.
TEST(PasteKeys, AKeyLetGoWhileItIsPutBackIsReleasedAgain) {
  struct Case {
    const char* what;
    std::set<std::uint8_t> held;
    std::uint8_t letGo;
  };
  const Case cases[] = {
      {"Alt", {kVkLMenu}, kVkLMenu},
      {"Shift of Shift+Alt", {kVkLShift, kVkLMenu}, kVkLShift},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    desktop.Hold(c.held, 60000);
    int batches = 0;
    desktop.afterSendKeys = [&] {
      // The second batch puts the keys back; the user's release went in just before it.
      if (++batches == 2)
        desktop.held.erase(c.letGo);
    };
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"x", InsertionMethod::kPasteKeys));
    ASSERT_GE(batches, 2) << "nothing was put back";
    EXPECT_EQ(desktop.systemDown.count(c.letGo), 0u) << "stuck down";
    EXPECT_EQ(desktop.systemDown, desktop.held);
  }
}

// Windows drops a low-level keyboard hook that it finds too slow, without a word: the watch then
// tells a frozen picture of the keyboard. The keys released for the paste are not put back from
// that picture (a key the user let go would stay down, and the next letters would become
// shortcuts): after the press no key is down that the user does not hold.
TEST(PasteKeys, AKeyboardWatchThatStopsReportingLeavesNoKeyDown) {
  struct Case {
    const char* what;
    std::uint8_t key;
  };
  const Case cases[] = {{"Alt", kVkLMenu}, {"Shift", kVkLShift}, {"Windows key", kVkLWin}};
  for (const auto& c : cases) {
    for (const bool letGo : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (letGo ? ", let go during the wait" : ", still held"));
      FakeDesktop desktop;
      desktop.watchStopsReporting = true;
      // Held past the wait for the modifiers; let go while the paste's keys are followed.
      desktop.Hold({c.key}, letGo ? kModifierReleaseWaitMs + 200 : 60000);
      PressRunner runner(desktop.Ports(), desktop.layouts);
      runner.Run(Request(u"x", InsertionMethod::kPasteKeys));
      EXPECT_THAT(desktop.vPresses, ElementsAre("Ctrl"));
      for (const std::uint8_t k : desktop.systemDown)
        EXPECT_TRUE(desktop.held.count(k)) << FakeDesktop::Hex(k) << " stuck down";
      EXPECT_EQ(desktop.menusOpened, 0);
    }
  }
}

// Keys still held from the hotkey, after the wait, are released at the head of the first batch
// (a tap first where Alt or a Windows key would open a menu), so that no letter goes with them;
// those the user still holds are put back afterwards, and the system's key state is the
// keyboard's. Let go during the wait, nothing needs releasing.
TEST(TypedKeys, HeldModifiersNeverTurnLettersIntoShortcuts) {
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
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"ab", InsertionMethod::kTypeKeys));
    EXPECT_THAT(desktop.keyPresses, ElementsAre("41", "42"));
    const std::vector<std::string> batches = desktop.KeyBatches();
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
TEST(TypedKeys, LongTextGoesInBatchesAndTheUsersKeysOnlyBetweenThem) {
  for (const bool followed : {true, false}) {
    SCOPED_TRACE(followed ? "keyboard followed" : "keyboard not followed");
    FakeDesktop desktop;
    desktop.releaseAtMs = 60000;
    PressRunner runner(desktop.Ports(), desktop.layouts);
    int batches = 0;
    desktop.afterSendKeys = [&] {
      if (++batches == 1)
        desktop.UserKey(kVkLMenu, false);  // the user presses Alt after the first batch
    };
    const std::u16string text(2 * kKeystrokesPerBatch + 5, u'x');
    PressRequest request = Request(text, InsertionMethod::kTypeKeys);
    request.ownHotKeysReleased = followed;
    runner.Run(request);
    const std::vector<std::string> keys = desktop.KeyBatches();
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

// The system refuses keys (a target with higher rights): the rest of the text is not sent, the
// releases a refused batch cut off go in on their own, no key stays down, and the refusal is told
// as the protected-target notice.
TEST(TypedKeys, RefusedKeysStopTheTextAndLeaveNoKeyDown) {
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
    PressRunner runner(desktop.Ports(), desktop.layouts);
    int refusals = 0;
    runner.SetNoticeHandler([&](PressNotice notice) {
      if (notice == PressNotice::kProtectedTarget)
        ++refusals;
    });
    runner.Run(Request(u"Ab", InsertionMethod::kTypeKeys));
    EXPECT_THAT(desktop.KeyBatches(), ElementsAreArray(c.batches));
    EXPECT_TRUE(desktop.systemDown.empty());
    EXPECT_EQ(refusals, 1);
  }
}

}  // namespace
}  // namespace quilvex
