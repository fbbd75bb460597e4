// PasteInFocus and PressKeyWithModifiers against a recording desktop: the clipboard text, the focus
// lookup and each method's messages and key events, in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "tests/support/FakeDesktop.h"
#include "engine/TextInsertion.h"

namespace quilvex {
namespace {

using test::FakeDesktop;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(ExpandLineBreaks, ReplacesEveryTokenLeftToRightIgnoringCase) {
  const struct {
    std::u16string in;
    std::u16string out;
  } cases[] = {
      {u"", u""},
      {u"plain", u"plain"},
      {u"A{\\n}B", u"A\r\nB"},
      {u"A{\\N}B", u"A\r\nB"},        // capital N counts
      {u"{\\n}{\\n}", u"\r\n\r\n"},   // two in a row
      {u"{{\\n}}", u"{\r\n}"},        // overlapping braces
      {u"{\\n{\\n}}", u"{\\n\r\n}"},  // a broken token, then a real one
      {u"{\\n", u"{\\n"},             // cut short at the end
      {u"\\n}", u"\\n}"},
      {u"{/n}", u"{/n}"},
      {u"{\\\\n}", u"{\\\\n}"},
      {u"x{\\n}y{\\N}z", u"x\r\ny\r\nz"},
      {u"{\\{\\n}n}", u"{\\\r\nn}"},  // what surrounds a replacement is not searched again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.in));
    EXPECT_EQ(ExpandLineBreaks(c.in), c.out);
  }
}

struct MethodCase {
  const char* name;
  InsertionMethod method;
  std::vector<std::string> events;
};

TEST(PasteInFocus, EachMethodsCallsInOrder) {
  const MethodCase cases[] = {
      {"typed",
       InsertionMethod::kTypeCharacters,
       {"Clipboard A\r\nB", "Focus", "Char 41 -> 500", "Process", "Char 7B -> 500", "Process",
        "Char 5C -> 500", "Process", "Char 6E -> 500", "Process", "Char 7D -> 500", "Process",
        "Char 42 -> 500", "Process"}},
      {"settext",
       InsertionMethod::kReplaceText,
       {"Clipboard A\r\nB", "Focus", "SetText A{\\n}B -> 500"}},
      {"paste", InsertionMethod::kPasteMessage, {"Clipboard A\r\nB", "Focus", "Paste -> 500"}},
      {"ctrl+v",
       InsertionMethod::kPasteKeys,
       {"Clipboard A\r\nB", "Map 11", "Map 56", "Map 56", "Map 11",
        "Keys 11 11 0, 56 56 0, 56 56 2, 11 11 2"}},
      {"none selected", static_cast<InsertionMethod>(-1), {"Clipboard A\r\nB", "Focus"}},
      {"very negative", static_cast<InsertionMethod>(-100000), {"Clipboard A\r\nB", "Focus"}},
      // Keystrokes: A and B on Shift, the token as Enter, in one batch (the focus is not asked).
      {"keystrokes",
       InsertionMethod::kTypeKeys,
       {"Clipboard A\r\nB",
        "Keys A0 2A 0, 41 1E 0, 41 1E 2, A0 2A 2, 0D 1C 0, 0D 1C 2, A0 2A 0, 42 30 0, 42 30 2, "
        "A0 2A 2"}},
      {"too large", static_cast<InsertionMethod>(5), {"Clipboard A\r\nB"}},
      {"far too large", static_cast<InsertionMethod>(1 << 30), {"Clipboard A\r\nB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDesktop desktop;
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"A{\\n}B", c.method);
    EXPECT_THAT(desktop.Events(), ElementsAreArray(c.events));
    EXPECT_EQ(desktop.clipboard, u"A\r\nB");
  }
}

TEST(PasteInFocus, EmptyTextEmptiesTheClipboardAndSendsNothing) {
  for (int method : {-1, 0, 1, 2, 3, 4}) {
    SCOPED_TRACE(method);
    FakeDesktop desktop;
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"", static_cast<InsertionMethod>(method));
    EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard "));
    EXPECT_EQ(desktop.clipboard, u"");
  }
}

TEST(PasteInFocus, NoFocusWindowSendsNothingButCtrlVIsMadeAnyway) {
  for (int method : {0, 1, 2}) {
    SCOPED_TRACE(method);
    FakeDesktop desktop;
    desktop.focus = 0;
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"xy", static_cast<InsertionMethod>(method));
    EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard xy", "Focus"));
  }
  FakeDesktop desktop;
  desktop.focus = 0;
  TextInsertion insertion(desktop);
  insertion.PasteInFocus(u"xy", InsertionMethod::kPasteKeys);
  EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard xy", "Map 11", "Map 56", "Map 56", "Map 11",
                                            "Keys 11 11 0, 56 56 0, 56 56 2, 11 11 2"));
}

TEST(PasteInFocus, CharacterOutsideTheBmpGoesAsTwoUnitsHighSurrogateFirst) {
  FakeDesktop desktop;
  TextInsertion insertion(desktop);
  insertion.PasteInFocus(u"\U0001F600", InsertionMethod::kTypeCharacters);
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard \xF0\x9F\x98\x80", "Focus", "Char D83D -> 500", "Process",
                          "Char DE00 -> 500", "Process"));
}

TEST(PasteInFocus, ClipboardFailureStopsEverythingAndPassesTheError) {
  for (int method : {0, 1, 2, 3}) {
    SCOPED_TRACE(method);
    FakeDesktop desktop;
    desktop.clipboardError = u"Cannot open clipboard: Access is denied";
    TextInsertion insertion(desktop);
    try {
      insertion.PasteInFocus(u"abc", static_cast<InsertionMethod>(method));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Message(), u"Cannot open clipboard: Access is denied");
    }
    EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard failed"));
    EXPECT_EQ(insertion.Depth(), 0);
  }
}

TEST(PressKeyWithModifiers, AllModifiersPressedInTableOrderReleasedInReverse) {
  FakeDesktop desktop;
  TextInsertion insertion(desktop);
  insertion.PressKeyWithModifiers(0x0141, kShift | kAlt | kCtrl, true);
  EXPECT_THAT(
      desktop.Events(),
      ElementsAre("Map 11", "Map 10", "Map 12", "Map 141", "Map 141", "Map 12", "Map 10", "Map 11",
                  "Keys 11 11 0, 10 10 0, 12 12 0, 41 41 1, 41 41 3, 12 12 2, 10 10 2, "
                  "11 11 2"));
}

TEST(PressKeyWithModifiers, NoModifiersJustTheKey) {
  FakeDesktop desktop;
  TextInsertion insertion(desktop);
  insertion.PressKeyWithModifiers(0x0D, 0, false);
  EXPECT_THAT(desktop.Events(), ElementsAre("Map 0D", "Map 0D", "Keys 0D 0D 0, 0D 0D 2"));
}

// A Ctrl+Alt hotkey fires while Alt is still down; the Ctrl+V waits until it is let go (Alt,
// Shift or a Windows key, either side), for a bounded time. Let go in time, exactly the four key
// events go out after the wait, in one batch.
TEST(PasteInFocus, CtrlVWaitsForTheModifiersThatWouldSpoilIt) {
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
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"x", InsertionMethod::kPasteKeys);
    EXPECT_GE(desktop.now, 45u);
    EXPECT_LE(desktop.now, 45u + kModifierPollMs);
    EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard x", "Map 11", "Map 56", "Map 56", "Map 11",
                                              "Keys 11 11 0, 56 56 0, 56 56 2, 11 11 2"));
    EXPECT_TRUE(desktop.systemDown.empty());
  }
}

// Keys still held after the wait are released for the target around the Ctrl+V and put back
// after it. The target then sees a plain Ctrl+V, no lone Alt or Windows key opens a menu (neither
// the release nor the user's own later release of a key put back), and the system's key state
// is the keyboard's: the keys the user holds are down, no other.
TEST(PasteInFocus, HeldKeysNeverTurnThePasteIntoAnotherShortcut) {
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
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"x", InsertionMethod::kPasteKeys);
    EXPECT_THAT(desktop.vPresses, ElementsAre("Ctrl"));
    EXPECT_EQ(desktop.systemDown, desktop.held);
    desktop.LetGo();
    EXPECT_TRUE(desktop.systemDown.empty());
    EXPECT_EQ(desktop.menusOpened, 0);
  }
}

// The fixture shows both faults: a Ctrl+V sent while Alt is down is another combination, and a
// lone Alt let go opens the menu bar.
TEST(PasteInFocusFixture, SeesAltWithThePasteAndALoneAltReleased) {
  FakeDesktop desktop;
  desktop.Hold({kVkLMenu}, 60000);
  TextInsertion insertion(desktop);
  insertion.PressKeyWithModifiers(kVkV, kCtrl, false);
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
TEST(PasteInFocus, NoKeyOfTheUserComesBetweenThePastesKeys) {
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
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"x", InsertionMethod::kPasteKeys);
    EXPECT_TRUE(pressed);
    EXPECT_THAT(desktop.vPresses, ElementsAre("Ctrl"));
  }
}

// The system takes a batch first to last and may stop anywhere (refused whole, usually). Then no
// key stays down that the user does not hold: a release that the batch meant to send and that did
// not go in is sent once more on its own, and a key whose release did not go in is not put back.
// Only the keys that went in count as sent: the wait for them to pass is not spent in vain.
TEST(PasteInFocus, KeysTheSystemDoesNotTakeLeaveNoKeyStuck) {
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
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"x", InsertionMethod::kPasteKeys);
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
TEST(PasteInFocus, AKeyLetGoWhileItIsPutBackIsReleasedAgain) {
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
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"x", InsertionMethod::kPasteKeys);
    ASSERT_GE(batches, 2) << "nothing was put back";
    EXPECT_EQ(desktop.systemDown.count(c.letGo), 0u) << "stuck down";
    EXPECT_EQ(desktop.systemDown, desktop.held);
  }
}

TEST(PasteInFocus, OtherMethodsDoNotWaitForModifiers) {
  for (int method : {0, 1, 2}) {
    SCOPED_TRACE(method);
    FakeDesktop desktop;
    desktop.Hold({kVkLMenu}, 60000);
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"x", static_cast<InsertionMethod>(method));
    EXPECT_EQ(desktop.now, 0u);
  }
}

TEST(PasteInFocus, AfterOneTimeoutTheRestOfTheTextGoesNowhere) {
  FakeDesktop desktop;
  desktop.unresponsive = {0x500};
  desktop.answeredBeforeHang = 2;
  TextInsertion insertion(desktop);
  insertion.PasteInFocus(u"abcdef", InsertionMethod::kTypeCharacters);
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard abcdef", "Focus", "Char 61 -> 500", "Process",
                          "Char 62 -> 500", "Process", "Char 63 -> 500 (timed out)"));
  // The next insertion tries again: the window may have recovered.
  desktop.log.clear();
  desktop.unresponsive.clear();
  insertion.PasteInFocus(u"g", InsertionMethod::kReplaceText);
  EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard g", "Focus", "SetText g -> 500"));
}

// A hotkey handled between two characters runs an insertion of its own; when that one finds
// the window hung, the outer one stops sending to it too instead of waiting once more.
TEST(PasteInFocus, NestedTimeoutStopsTheOuterInsertionToo) {
  FakeDesktop desktop;
  TextInsertion insertion(desktop);
  bool nested = false;
  desktop.onProcessMessages = [&] {
    if (nested)
      return;
    nested = true;
    desktop.unresponsive = {0x500};
    insertion.PasteInFocus(u"inner", InsertionMethod::kReplaceText);
  };
  insertion.PasteInFocus(u"abc", InsertionMethod::kTypeCharacters);
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard abc", "Focus", "Char 61 -> 500", "Process", "Clipboard inner",
                          "Focus", "SetText inner -> 500 (timed out)"));
  EXPECT_EQ(insertion.Depth(), 0);
}

TEST(PasteInFocus, NestedInsertionRunsCompleteThenOuterGoesOnWithItsOwnText) {
  FakeDesktop desktop;
  TextInsertion insertion(desktop);
  std::u16string slotText = u"ab";
  int calls = 0;
  desktop.onProcessMessages = [&] {
    if (calls++ == 0) {
      slotText = u"changed";  // the outer text was fixed when it was called
      insertion.PasteInFocus(u"Z", InsertionMethod::kPasteMessage);
    }
  };
  insertion.PasteInFocus(slotText, InsertionMethod::kTypeCharacters);
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard ab", "Focus", "Char 61 -> 500", "Process", "Clipboard Z",
                          "Focus", "Paste -> 500", "Char 62 -> 500", "Process"));
}

// Each nested level is started by a message handled between two characters of the level
// around it; past the bound the new insertion is dropped whole, clipboard included.
TEST(PasteInFocus, NestingIsBoundedAndTheExcessHotkeyDropped) {
  FakeDesktop desktop;
  TextInsertion insertion(desktop);
  int started = 0;
  int deepest = 0;
  desktop.onProcessMessages = [&] {
    deepest = std::max(deepest, insertion.Depth());
    if (started < 20) {
      ++started;
      insertion.PasteInFocus(u"r", InsertionMethod::kTypeCharacters);
    }
  };
  insertion.PasteInFocus(u"r", InsertionMethod::kTypeCharacters);
  EXPECT_EQ(deepest, kMaxInsertionNesting);
  int clipboardWrites = 0;
  int chars = 0;
  for (const auto& l : desktop.log) {
    clipboardWrites += l.rfind("Clipboard", 0) == 0;
    chars += l.rfind("Char", 0) == 0;
  }
  // Every level started one more; the one started at the deepest level was dropped.
  EXPECT_EQ(started, kMaxInsertionNesting);
  EXPECT_EQ(clipboardWrites, kMaxInsertionNesting);
  EXPECT_EQ(chars, kMaxInsertionNesting);
  EXPECT_EQ(insertion.Depth(), 0);
  // Once the nesting has unwound, insertions are taken again.
  desktop.onProcessMessages = nullptr;
  desktop.log.clear();
  insertion.PasteInFocus(u"q", InsertionMethod::kPasteMessage);
  EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard q", "Focus", "Paste -> 500"));
}

}  // namespace
}  // namespace quilvex
