// A press's pipeline against the recording desktop: the clipboard text, the focus lookup and each
// method's messages and key events in order; the pinned window, which alone gets the text; typed
// keystrokes planned from the layout in front, in batches; unresponsive targets and presses
// nested through the message loop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

constexpr WindowHandle kChat = 0x900;

// What reached the focus window: the messages and the key batches.
std::vector<std::string> Deliveries(const FakeDesktop& desktop) {
  std::vector<std::string> out;
  for (const std::string& line : desktop.Events()) {
    if (line.rfind("Char", 0) == 0 || line.rfind("SetText", 0) == 0 ||
        line.rfind("Paste", 0) == 0 || line.rfind("Keys", 0) == 0)
      out.push_back(line);
  }
  return out;
}

struct MethodCase {
  const char* name;
  InsertionMethod method;
  std::vector<std::string> events;
};

TEST(Press, EachMethodsCallsInOrder) {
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
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"A{\\n}B", c.method));
    EXPECT_THAT(desktop.Events(), ElementsAreArray(c.events));
    EXPECT_EQ(desktop.clipboard, u"A\r\nB");
  }
}

TEST(Press, EmptyTextEmptiesTheClipboardAndSendsNothing) {
  for (int method : {-1, 0, 1, 2, 3, 4}) {
    SCOPED_TRACE(method);
    FakeDesktop desktop;
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"", static_cast<InsertionMethod>(method)));
    EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard "));
    EXPECT_EQ(desktop.clipboard, u"");
  }
}

TEST(Press, NoFocusWindowSendsNothingButCtrlVIsMadeAnyway) {
  for (int method : {0, 1, 2}) {
    SCOPED_TRACE(method);
    FakeDesktop desktop;
    desktop.focus = 0;
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"xy", static_cast<InsertionMethod>(method)));
    EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard xy", "Focus"));
  }
  FakeDesktop desktop;
  desktop.focus = 0;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  runner.Run(Request(u"xy", InsertionMethod::kPasteKeys));
  EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard xy", "Map 11", "Map 56", "Map 56", "Map 11",
                                            "Keys 11 11 0, 56 56 0, 56 56 2, 11 11 2"));
}

TEST(Press, CharacterOutsideTheBmpGoesAsTwoUnitsHighSurrogateFirst) {
  FakeDesktop desktop;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  runner.Run(Request(u"\U0001F600", InsertionMethod::kTypeCharacters));
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard \xF0\x9F\x98\x80", "Focus", "Char D83D -> 500", "Process",
                          "Char DE00 -> 500", "Process"));
}

TEST(Press, ClipboardFailureStopsEverythingAndPassesTheError) {
  for (int method : {0, 1, 2, 3}) {
    SCOPED_TRACE(method);
    FakeDesktop desktop;
    desktop.clipboardError = u"Cannot open clipboard: Access is denied";
    PressRunner runner(desktop.Ports(), desktop.layouts);
    try {
      runner.Run(Request(u"abc", static_cast<InsertionMethod>(method)));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Message(), u"Cannot open clipboard: Access is denied");
    }
    EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard failed"));
    EXPECT_EQ(runner.Depth(), 0);
  }
}

// What became of a press is its outcome, step by step: the pin that failed, the target kept from
// this program, the keys the system did not take, the clipboard put back; and the notices told
// from it, in order. A plain press delivers and tells nothing.
TEST(Press, TheOutcomeSaysWhatBecameOfEachStep) {
  struct Case {
    const char* what;
    InsertionMethod method;
    std::function<void(FakeDesktop&, PressRequest&)> arrange;
    bool windowChanged;
    bool notReached;
    bool keysRefused;
    bool restored;
    std::vector<PressNotice> told;
  };
  const Case cases[] = {
      {"delivered", InsertionMethod::kPasteKeys, nullptr, false, false, false, false, {}},
      {"another window in front",
       InsertionMethod::kReplaceText,
       [](FakeDesktop&, PressRequest& r) {
         r.pin = PressTarget{0x401, 0x77, false, false};
       },
       true,
       false,
       false,
       false,
       {PressNotice::kWindowChanged}},
      {"waited too long in the queue",
       InsertionMethod::kPasteKeys,
       [](FakeDesktop& d, PressRequest& r) { r.pin = PinTarget(d, kStalePressMs + 1); },
       true,
       false,
       false,
       false,
       {PressNotice::kWindowChanged}},
      {"a target of higher rights",
       InsertionMethod::kReplaceText,
       [](FakeDesktop& d, PressRequest&) { d.target.integrity = 0x3000; },
       false,
       true,
       false,
       false,
       {PressNotice::kProtectedTarget}},
      {"keys the system does not take",
       InsertionMethod::kPasteKeys,
       [](FakeDesktop& d, PressRequest&) { d.keysTaken = {0}; },
       false,
       true,
       true,
       false,
       {PressNotice::kProtectedTarget}},
      {"the clipboard put back",
       InsertionMethod::kReplaceText,
       [](FakeDesktop&, PressRequest& r) { r.options.restoreClipboard = true; },
       false,
       false,
       false,
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    PressRunner runner(desktop.Ports(), desktop.layouts);
    std::vector<PressNotice> told;
    runner.SetNoticeHandler([&](PressNotice notice) { told.push_back(notice); });
    PressRequest request = Request(u"ab", c.method);
    if (c.arrange)
      c.arrange(desktop, request);
    const PressOutcome outcome = runner.Run(request);
    EXPECT_FALSE(outcome.dropped);
    EXPECT_EQ(outcome.windowChanged, c.windowChanged);
    EXPECT_EQ(outcome.notReached, c.notReached);
    EXPECT_EQ(outcome.keysRefused, c.keysRefused);
    EXPECT_EQ(outcome.restored, c.restored);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(desktop.clipboard, c.restored ? u"(earlier)" : u"ab");
  }
}

// Another window comes to the front (a chat window, a notification) at a moment of the press:
// nothing more goes anywhere, the text stays on the clipboard, and the user is told once. The
// same press without the switch delivers.
TEST(PressTarget, TextGoesOnlyIntoTheWindowOfThePress) {
  enum class Switch { kNone, kDuringAltWait, kAfterFirstCharacter, kSameHandleOtherProcess };
  struct Case {
    const char* what;
    InsertionMethod method;
    Switch when;
    std::vector<std::string> delivered;
  };
  const Case cases[] = {
      {"characters, no switch",
       InsertionMethod::kTypeCharacters,
       Switch::kNone,
       {"Char 61 -> 500", "Char 62 -> 500"}},
      {"characters, switch after the first",
       InsertionMethod::kTypeCharacters,
       Switch::kAfterFirstCharacter,
       {"Char 61 -> 500"}},
      {"text, no switch", InsertionMethod::kReplaceText, Switch::kNone, {"SetText ab -> 500"}},
      {"text, switch while Alt is held", InsertionMethod::kReplaceText, Switch::kDuringAltWait, {}},
      {"paste message, switch", InsertionMethod::kPasteMessage, Switch::kDuringAltWait, {}},
      {"paste keys, no switch",
       InsertionMethod::kPasteKeys,
       Switch::kNone,
       {"Keys 11 11 0, 56 56 0, 56 56 2, 11 11 2"}},
      {"paste keys, switch while Alt is held",
       InsertionMethod::kPasteKeys,
       Switch::kDuringAltWait,
       {}},
      {"paste keys, the window's handle now another program's",
       InsertionMethod::kPasteKeys,
       Switch::kSameHandleOtherProcess,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    desktop.Hold({kVkLMenu}, 200);
    PressRunner runner(desktop.Ports(), desktop.layouts);
    int told = 0;
    runner.SetNoticeHandler([&](PressNotice notice) {
      if (notice == PressNotice::kWindowChanged)
        ++told;
    });
    const PressTarget pin = PinTarget(desktop, 0);
    if (c.when == Switch::kDuringAltWait) {
      // For the methods that do not wait, the switch has happened by the time they send.
      if (c.method == InsertionMethod::kPasteKeys)
        desktop.onSleep = [&] { desktop.foreground = kChat; };
      else
        desktop.foreground = kChat;
    } else if (c.when == Switch::kAfterFirstCharacter) {
      desktop.onProcessMessages = [&] { desktop.foreground = kChat; };
    } else if (c.when == Switch::kSameHandleOtherProcess) {
      desktop.onSleep = [&] { desktop.foregroundProcess = 0x88; };
    }
    runner.Run(Request(u"ab", c.method, {}, pin));
    EXPECT_EQ(desktop.clipboard, u"ab");
    EXPECT_EQ(Deliveries(desktop), c.delivered);
    EXPECT_EQ(told, c.when == Switch::kNone ? 0 : 1);
    for (const std::uint8_t k : desktop.systemDown)
      EXPECT_TRUE(desktop.held.count(k)) << FakeDesktop::Hex(k) << " stuck down";
  }
}

// A hotkey message that waited in the queue for longer than the bound (the program was busy) is
// not delivered: the window in front may no longer be the one the user pressed it in.
TEST(PressTarget, APressThatWaitedTooLongIsNotDelivered) {
  for (const InsertionMethod method :
       {InsertionMethod::kTypeCharacters, InsertionMethod::kReplaceText,
        InsertionMethod::kPasteMessage, InsertionMethod::kPasteKeys}) {
    for (const std::uint32_t waited : {kStalePressMs, kStalePressMs + 1}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(method)) + " after " + std::to_string(waited));
      FakeDesktop desktop;
      PressRunner runner(desktop.Ports(), desktop.layouts);
      int told = 0;
      runner.SetNoticeHandler([&](PressNotice notice) {
        if (notice == PressNotice::kWindowChanged)
          ++told;
      });
      runner.Run(Request(u"ab", method, {}, PinTarget(desktop, waited)));
      EXPECT_EQ(desktop.clipboard, u"ab");
      const bool stale = waited > kStalePressMs;
      EXPECT_EQ(Deliveries(desktop).empty(), stale);
      EXPECT_EQ(told, stale ? 1 : 0);
    }
  }
}

// The notice comes after the keyboard watch has ended: a balloon shown while it runs would keep
// every key of the desktop waiting for this program.
TEST(PressTarget, TheNoticeComesAfterTheKeyboardWatch) {
  FakeDesktop desktop;
  desktop.Hold({kVkLControl, kVkLMenu}, 60000);
  desktop.keysTaken = {0};  // the system refuses the keys: told as a protected target
  PressRunner runner(desktop.Ports(), desktop.layouts);
  bool watchingWhenTold = true;
  runner.SetNoticeHandler([&](PressNotice notice) {
    if (notice == PressNotice::kProtectedTarget)
      watchingWhenTold = desktop.watching;
  });
  runner.Run(Request(u"x", InsertionMethod::kPasteKeys));
  EXPECT_THAT(desktop.log, ::testing::Contains("Watch"));
  EXPECT_FALSE(watchingWhenTold);
}

// A terminal gets Shift+Insert with the same care for held keys: the modifiers that would spoil
// it (Ctrl, Alt, Windows) are waited for and released, the Shift is the one the user does not
// hold. Every other window gets exactly Ctrl down, V down, V up, Ctrl up.
TEST(PressTarget, TerminalsGetShiftInsert) {
  struct Case {
    const char* what;
    const char16_t* windowClass;
    std::set<std::uint8_t> held;
    std::uint64_t releaseAtMs;
    std::string keys;
  };
  const Case cases[] = {
      {"Notepad", u"Notepad", {}, 0, "Keys 11 11 0, 56 56 0, 56 56 2, 11 11 2"},
      {"the classic console",
       u"ConsoleWindowClass",
       {},
       0,
       "Keys 10 10 0, 2D 2D 1, 2D 2D 3, 10 10 2"},
      {"PuTTY, Ctrl let go during the wait",
       u"PuTTY",
       {kVkLControl},
       50,
       "Keys 10 10 0, 2D 2D 1, 2D 2D 3, 10 10 2"},
      {"mintty, Ctrl+Shift held: Ctrl released, the right Shift pressed",
       u"mintty",
       {kVkLControl, kVkLShift},
       60000,
       "Keys A2 A2 2, A1 A1 0, 2D 2D 1, 2D 2D 3, A1 A1 2"},
      {"Windows Terminal",
       u"CASCADIA_HOSTING_WINDOW_CLASS",
       {},
       0,
       "Keys 10 10 0, 2D 2D 1, 2D 2D 3, 10 10 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    desktop.foregroundClass = c.windowClass;
    desktop.Hold(c.held, c.releaseAtMs);
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"x", InsertionMethod::kPasteKeys));
    std::vector<std::string> batches;
    for (const std::string& line : desktop.Events()) {
      if (line.rfind("Keys", 0) == 0)
        batches.push_back(line);
    }
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.front(), c.keys);
    for (const std::uint8_t k : desktop.systemDown)
      EXPECT_TRUE(desktop.held.count(k)) << FakeDesktop::Hex(k) << " stuck down";
  }
}

// The clipboard gets the expanded text first; then one batch types it, each character on its
// US key with its scan code, the token as Enter, the tab as Tab, the emoji as its two units.
TEST(TypedKeys, ClipboardFirstThenTheLayoutsKeysInOneBatch) {
  FakeDesktop desktop;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  runner.Run(Request(u"aB{\\n}\t\U0001F600", InsertionMethod::kTypeKeys));
  ASSERT_FALSE(desktop.log.empty());
  EXPECT_EQ(desktop.log.front(), "Clipboard aB\r\n\t\xF0\x9F\x98\x80");
  EXPECT_THAT(desktop.KeyBatches(),
              ElementsAre("Keys 41 1E 0, 41 1E 2, A0 2A 0, 42 30 0, 42 30 2, A0 2A 2, "
                          "0D 1C 0, 0D 1C 2, 09 0F 0, 09 0F 2, "
                          "00 D83D 4, 00 D83D 6, 00 DE00 4, 00 DE00 6"));
  EXPECT_THAT(desktop.keyPresses, ElementsAre("41", "Shift+42", "0D", "09", "U+D83D", "U+DE00"));
  EXPECT_TRUE(desktop.systemDown.empty());
}

// The layout of the window in front decides the keys: the same text on a German layout takes
// AltGr for @ and the German Z key.
TEST(TypedKeys, KeysComeFromTheLayoutOfTheWindowInFront) {
  FakeDesktop desktop;
  desktop.layouts = {test::InstalledGerman()};
  PressRunner runner(desktop.Ports(), desktop.layouts);
  runner.Run(Request(u"z@", InsertionMethod::kTypeKeys));
  EXPECT_THAT(desktop.KeyBatches(),
              ElementsAre("Keys 5A 15 0, 5A 15 2, A2 1D 0, A5 38 1, 51 10 0, 51 10 2, A5 38 3, "
                          "A2 1D 2"));
  EXPECT_THAT(desktop.keyPresses, ElementsAre("5A", "Alt/Win+Ctrl+51"));
}

// With Caps Lock on, the letters go with Shift the other way, so the case that arrives is the
// text's; with it off, as they are.
TEST(TypedKeys, CapsLockDoesNotChangeTheCase) {
  for (const bool caps : {false, true}) {
    SCOPED_TRACE(caps ? "Caps Lock on" : "Caps Lock off");
    FakeDesktop desktop;
    desktop.capsLock = caps;
    PressRunner runner(desktop.Ports(), desktop.layouts);
    runner.Run(Request(u"aB1", InsertionMethod::kTypeKeys));
    if (caps)
      EXPECT_THAT(desktop.keyPresses, ElementsAre("Shift+41", "42", "31"));
    else
      EXPECT_THAT(desktop.keyPresses, ElementsAre("41", "Shift+42", "31"));
  }
}

// Another window comes to the front while the text goes out: nothing more is typed, the
// window-changed notice is told once, and no key is left down.
TEST(TypedKeys, PinCheckedBetweenBatches) {
  FakeDesktop desktop;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  int notices = 0;
  runner.SetNoticeHandler([&](PressNotice notice) {
    if (notice == PressNotice::kWindowChanged)
      ++notices;
  });
  int batches = 0;
  desktop.afterSendKeys = [&] {
    if (++batches == 1)
      desktop.foreground = 0x999;
  };
  runner.Run(Request(std::u16string(3 * kKeystrokesPerBatch, u'A'), InsertionMethod::kTypeKeys));
  EXPECT_EQ(desktop.keyPresses.size(), kKeystrokesPerBatch);
  EXPECT_EQ(desktop.KeyBatches().size(), 1u);
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(desktop.systemDown.empty());
}

// With a typing delay, each character is a batch of its own, the delay between them, and the
// pin is checked before each; without one, no pause at all. A delay above the bound is cut.
TEST(TypedKeys, TypingDelayBetweenCharacters) {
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
    PressRunner runner(desktop.Ports(), desktop.layouts);
    Settings settings;
    settings.typingDelayMs = c.delay;
    runner.Run(Request(u"a\U0001F600b", InsertionMethod::kTypeKeys, PressOptionsFrom(settings)));
    EXPECT_EQ(desktop.KeyBatches().size(), c.batches);
    std::vector<std::string> sleeps;
    for (const std::string& line : desktop.log) {
      if (line.rfind("Sleep", 0) == 0)
        sleeps.push_back(line);
    }
    EXPECT_THAT(sleeps, ElementsAreArray(c.sleeps));
    EXPECT_THAT(desktop.keyPresses, ElementsAre("41", "U+D83D", "U+DE00", "42"));
  }
}

// A stale press, or another window in front once the held keys are let go: nothing is typed.
TEST(TypedKeys, NothingTypedWhereThePinFails) {
  FakeDesktop stale;
  PressRunner a(stale.Ports(), stale.layouts);
  const PressTarget pin = PinTarget(stale, kStalePressMs + 1);
  a.Run(Request(u"abc", InsertionMethod::kTypeKeys, {}, pin));
  EXPECT_TRUE(stale.KeyBatches().empty());
  EXPECT_EQ(stale.clipboard, u"abc");

  FakeDesktop moved;
  moved.Hold({kVkLMenu}, 100);
  moved.onSleep = [&] { moved.foreground = 0x999; };
  PressRunner b(moved.Ports(), moved.layouts);
  b.Run(Request(u"abc", InsertionMethod::kTypeKeys));
  EXPECT_TRUE(moved.KeyBatches().empty());
}

TEST(Press, AfterOneTimeoutTheRestOfTheTextGoesNowhere) {
  FakeDesktop desktop;
  desktop.unresponsive = {0x500};
  desktop.answeredBeforeHang = 2;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  runner.Run(Request(u"abcdef", InsertionMethod::kTypeCharacters));
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard abcdef", "Focus", "Char 61 -> 500", "Process",
                          "Char 62 -> 500", "Process", "Char 63 -> 500 (timed out)"));
  // The next insertion tries again: the window may have recovered.
  desktop.log.clear();
  desktop.unresponsive.clear();
  runner.Run(Request(u"g", InsertionMethod::kReplaceText));
  EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard g", "Focus", "SetText g -> 500"));
}

// A hotkey handled between two characters runs an insertion of its own; when that one finds
// the window hung, the outer one stops sending to it too instead of waiting once more.
TEST(Press, NestedTimeoutStopsTheOuterInsertionToo) {
  FakeDesktop desktop;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  bool nested = false;
  desktop.onProcessMessages = [&] {
    if (nested)
      return;
    nested = true;
    desktop.unresponsive = {0x500};
    runner.Run(Request(u"inner", InsertionMethod::kReplaceText));
  };
  runner.Run(Request(u"abc", InsertionMethod::kTypeCharacters));
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard abc", "Focus", "Char 61 -> 500", "Process", "Clipboard inner",
                          "Focus", "SetText inner -> 500 (timed out)"));
  EXPECT_EQ(runner.Depth(), 0);
}

TEST(Press, NestedInsertionRunsCompleteThenOuterGoesOnWithItsOwnText) {
  FakeDesktop desktop;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  std::u16string slotText = u"ab";
  int calls = 0;
  desktop.onProcessMessages = [&] {
    if (calls++ == 0) {
      slotText = u"changed";  // the outer text was fixed when it was called
      runner.Run(Request(u"Z", InsertionMethod::kPasteMessage));
    }
  };
  runner.Run(Request(slotText, InsertionMethod::kTypeCharacters));
  EXPECT_THAT(desktop.Events(),
              ElementsAre("Clipboard ab", "Focus", "Char 61 -> 500", "Process", "Clipboard Z",
                          "Focus", "Paste -> 500", "Char 62 -> 500", "Process"));
}

// Each nested level is started by a message handled between two characters of the level
// around it; past the bound the new insertion is dropped whole, clipboard included.
TEST(Press, NestingIsBoundedAndTheExcessHotkeyDropped) {
  FakeDesktop desktop;
  PressRunner runner(desktop.Ports(), desktop.layouts);
  int started = 0;
  int deepest = 0;
  desktop.onProcessMessages = [&] {
    deepest = std::max(deepest, runner.Depth());
    if (started < 20) {
      ++started;
      runner.Run(Request(u"r", InsertionMethod::kTypeCharacters));
    }
  };
  runner.Run(Request(u"r", InsertionMethod::kTypeCharacters));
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
  EXPECT_EQ(runner.Depth(), 0);
  // Once the nesting has unwound, insertions are taken again.
  desktop.onProcessMessages = nullptr;
  desktop.log.clear();
  runner.Run(Request(u"q", InsertionMethod::kPasteMessage));
  EXPECT_THAT(desktop.Events(), ElementsAre("Clipboard q", "Focus", "Paste -> 500"));
}

}  // namespace
}  // namespace quilvex
