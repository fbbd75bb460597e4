// Where a press's text goes: only into the window that was in front when the hotkey came, with
// paste keys that the target takes as a paste (Shift+Insert in a terminal), and never leaving a
// key down that the user does not hold, whatever the user's keys or the keyboard watch do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/FakeDesktop.h"
#include "engine/Terminals.h"
#include "engine/TextInsertion.h"

namespace quilvex {
namespace {

using test::FakeDesktop;
using ::testing::ElementsAre;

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
    TextInsertion insertion(desktop);
    int told = 0;
    insertion.SetWindowChangedHandler([&] { ++told; });
    const PressTarget pin = insertion.PinTarget(0);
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
    insertion.PasteInFocus(u"ab", c.method, ClipboardHistory::kKeepOut, pin);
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
      TextInsertion insertion(desktop);
      int told = 0;
      insertion.SetWindowChangedHandler([&] { ++told; });
      insertion.PasteInFocus(u"ab", method, ClipboardHistory::kKeepOut,
                             insertion.PinTarget(waited));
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
  TextInsertion insertion(desktop);
  bool watchingWhenTold = true;
  insertion.SetProtectedTargetHandler([&] { watchingWhenTold = desktop.watching; });
  insertion.PasteInFocus(u"x", InsertionMethod::kPasteKeys);
  EXPECT_THAT(desktop.log, ::testing::Contains("Watch"));
  EXPECT_FALSE(watchingWhenTold);
}

// Windows does not keep a batch whole in every case (Wine puts each of its events in on its own),
// so the user's release of the Ctrl held from a Ctrl+Alt hotkey can come between the paste's
// events. The paste holds the other Ctrl, so the target still sees Ctrl+V, never a bare "v", and
// the user's Ctrl is never released by the program.
TEST(PressTarget, TheUsersCtrlUpInsideTheBatchNeverCostsThePasteItsCtrl) {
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
      TextInsertion insertion(desktop);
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
      insertion.PasteInFocus(u"x", InsertionMethod::kPasteKeys);
      EXPECT_THAT(desktop.vPresses, ElementsAre("Ctrl"));
      for (const std::uint8_t k : desktop.systemDown)
        EXPECT_TRUE(desktop.held.count(k)) << FakeDesktop::Hex(k) << " stuck down";
    }
  }
}

// Windows drops a low-level keyboard hook that it finds too slow, without a word: the watch then
// tells a frozen picture of the keyboard. The keys released for the paste are not put back from
// that picture (a key the user let go would stay down, and the next letters would become
// shortcuts): after the insertion no key is down that the user does not hold.
TEST(PressTarget, AKeyboardWatchThatStopsReportingLeavesNoKeyDown) {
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
      TextInsertion insertion(desktop);
      insertion.PasteInFocus(u"x", InsertionMethod::kPasteKeys);
      EXPECT_THAT(desktop.vPresses, ElementsAre("Ctrl"));
      for (const std::uint8_t k : desktop.systemDown)
        EXPECT_TRUE(desktop.held.count(k)) << FakeDesktop::Hex(k) << " stuck down";
      EXPECT_EQ(desktop.menusOpened, 0);
    }
  }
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
    TextInsertion insertion(desktop);
    insertion.PasteInFocus(u"x", InsertionMethod::kPasteKeys);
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

TEST(Terminals, TheWindowClassesOfTerminals) {
  struct Case {
    const char16_t* windowClass;
    bool terminal;
  };
  const Case cases[] = {
      {u"ConsoleWindowClass", true},
      {u"CASCADIA_HOSTING_WINDOW_CLASS", true},
      {u"PuTTY", true},
      {u"mintty", true},
      {u"VirtualConsoleClass", true},
      {u"Notepad", false},
      {u"Edit", false},
      {u"", false},
      {u"consolewindowclass", false},  // class names are compared as the program wrote them
      {u"PuTTYConfigBox", false},      // PuTTY's settings dialog pastes with Ctrl+V
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTerminalWindowClass(c.windowClass), c.terminal)
        << EncodeUtf8(std::u16string(c.windowClass));
}

}  // namespace
}  // namespace quilvex
