// What the rows' hotkey marks are told: the registration pass's outcome of each row, the check of
// the rows' combinations while the window is open, and the character each combination takes from
// the user's keyboard layouts, against the system's hotkey table and keyboard layouts as fakes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/HotKeys.h"
#include "tests/support/FakeHotKeyHost.h"
#include "tests/support/FakeKeyboardLayouts.h"
#include "ui/HotKeyMarkFeed.h"

namespace quilvex {
namespace {

constexpr ShortCut kCtrlAlt = kShortCutCtrl | kShortCutAlt;
constexpr ShortCut kCtrlAltJ = kCtrlAlt | 'J';
constexpr ShortCut kCtrlAltK = kCtrlAlt | 'K';
constexpr ShortCut kCtrlAltQ = kCtrlAlt | 'Q';  // AltGr+Q types @ on a German keyboard
constexpr ShortCut kCtrlAltE = kCtrlAlt | 'E';  // € on a German one, ę on a Polish one
constexpr ShortCut kCtrlAltA = kCtrlAlt | 'A';  // ą on a Polish one, nothing on a German one
constexpr ShortCut kShiftF7 = kShortCutShift | 0x76;

const TakenCharacter kGermanAt{u"@", u"German"};
const TakenCharacter kGermanEuro{u"€", u"German"};
const TakenCharacter kPolishA{u"ą", u"Polish (Programmers)"};

using Expected = std::map<int, HotKeyMarkRow>;

// Every row as expected: the rows named, and all the others without a combination or a mark.
void ExpectRows(const HotKeyMarkRows& rows, const Expected& expected) {
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const auto it = expected.find(slot);
    const HotKeyMarkRow want = it == expected.end() ? HotKeyMarkRow{} : it->second;
    const HotKeyMarkRow& got = rows[static_cast<std::size_t>(slot)];
    EXPECT_EQ(got.outcome, want.outcome) << "slot " << slot;
    EXPECT_EQ(got.code, want.code) << "slot " << slot;
    EXPECT_EQ(got.taken, want.taken) << "slot " << slot;
  }
}

constexpr SlotOutcome kRegistered{HotKeyOutcome::kRegistered, 0};
constexpr SlotOutcome kTaken{HotKeyOutcome::kTaken, 0};
constexpr SlotOutcome SameAs(int slot) {
  return {HotKeyOutcome::kDuplicate, slot};
}

// A user with a German keyboard; another program holds Ctrl+Alt+K. The file gives five rows a
// hotkey: two of them the same, one the other program's.
class HotKeyMarkFeedTest : public ::testing::Test {
 protected:
  HotKeyMarkFeedTest() {
    host.HoldElsewhere(kCtrlAltK);
    settings.Slot(2).hotKey = kCtrlAltJ;
    settings.Slot(3).hotKey = kCtrlAltK;
    settings.Slot(5).hotKey = kCtrlAltJ;
    settings.Slot(9).hotKey = kCtrlAltQ;
    settings.Slot(100).hotKey = kShiftF7;
  }
  // The settings window opens: its rows are shown, the hotkeys released.
  void OpenWindow() {
    feed.RowsShown();
    table.UnregisterHotKeys();
  }

  test::FakeHotKeyHost host;
  test::FakeKeyboardLayouts layouts{test::InstalledGerman()};
  HotKeyTable table{host};
  HotKeyMarkFeed feed{table, layouts};
  Settings settings;
};

TEST_F(HotKeyMarkFeedTest, AfterARegistrationPassEachRowIsToldWhatBecameOfItsOwnCombination) {
  table.RegisterHotKeys(settings);
  feed.Registered(settings);
  // Before the rows have been shown, no layout is read: no row takes a character yet.
  ExpectRows(feed.Rows(), {
                              {2, {kRegistered, kCtrlAltJ, {}}},
                              {3, {kTaken, kCtrlAltK, {}}},
                              {5, {SameAs(2), kCtrlAltJ, {}}},
                              {9, {kRegistered, kCtrlAltQ, {}}},
                              {100, {kRegistered, kShiftF7, {}}},
                          });

  // Shown: the outcomes stay those of the pass, and Ctrl+Alt+Q takes the German @.
  feed.RowsShown();
  table.RegisterHotKeys(settings);
  feed.Registered(settings);
  ExpectRows(feed.Rows(), {
                              {2, {kRegistered, kCtrlAltJ, {}}},
                              {3, {kTaken, kCtrlAltK, {}}},
                              {5, {SameAs(2), kCtrlAltJ, {}}},
                              {9, {kRegistered, kCtrlAltQ, kGermanAt}},
                              {100, {kRegistered, kShiftF7, {}}},
                          });
}

// While the window is open, the rows follow the user's edits: the check over the edited
// combinations, not what the last registration pass found, and each row's character is that of
// its new combination.
TEST_F(HotKeyMarkFeedTest, TheCheckWhileTheWindowIsOpenFollowsTheEditsNotTheLastPass) {
  table.RegisterHotKeys(settings);
  feed.Registered(settings);
  OpenWindow();

  Settings edited = settings;
  edited.Slot(2).hotKey = kCtrlAltK;  // now the other program's: slot 5 keeps Ctrl+Alt+J alone
  edited.Slot(3).hotKey = 0;
  edited.Slot(9).hotKey = kCtrlAltE;
  edited.Slot(40).hotKey = kCtrlAltQ;
  ASSERT_TRUE(feed.Check(edited));
  const Expected checked = {
      {2, {kTaken, kCtrlAltK, {}}},
      {5, {kRegistered, kCtrlAltJ, {}}},
      {9, {kRegistered, kCtrlAltE, kGermanEuro}},
      {40, {kRegistered, kCtrlAltQ, kGermanAt}},
      {100, {kRegistered, kShiftF7, {}}},
  };
  ExpectRows(feed.Rows(), checked);
  EXPECT_TRUE(host.registrations.empty()) << "the check left a combination registered";
  EXPECT_TRUE(host.faults.empty());

  // The layouts read again keep what the rows were last told.
  ASSERT_TRUE(feed.FollowKeyboardLayouts(true));
  ExpectRows(feed.Rows(), checked);
}

TEST_F(HotKeyMarkFeedTest, NothingIsCheckedForRowsThatWereNeverShown) {
  table.RegisterHotKeys(settings);
  feed.Registered(settings);
  const HotKeyMarkRows before = feed.Rows();
  table.UnregisterHotKeys();
  const int registerCalls = host.registerCalls;
  Settings edited = settings;
  edited.Slot(9).hotKey = kCtrlAltE;
  EXPECT_FALSE(feed.Check(edited));
  EXPECT_FALSE(feed.FollowKeyboardLayouts(true));
  EXPECT_EQ(host.registerCalls, registerCalls) << "combinations tried with the system unseen";
  EXPECT_TRUE(feed.Rows() == before);
}

// A layout added or removed while the window is open: each row's character is judged again for
// its own combination, in the order of the layouts now installed; an unchanged set of layouts
// changes nothing unless asked to.
TEST_F(HotKeyMarkFeedTest, TheCharactersFollowTheLayoutsInstalled) {
  settings.Slot(1).hotKey = kCtrlAltA;
  settings.Slot(9).hotKey = kCtrlAltE;
  table.RegisterHotKeys(settings);
  feed.Registered(settings);
  OpenWindow();
  ASSERT_TRUE(feed.Check(settings));
  EXPECT_EQ(feed.Rows()[1].taken, std::nullopt);
  EXPECT_EQ(feed.Rows()[9].taken, kGermanEuro);

  EXPECT_FALSE(feed.FollowKeyboardLayouts(false)) << "nothing changed";

  struct Case {
    const char* what;
    std::vector<test::InstalledLayout> installed;
    std::optional<TakenCharacter> slot1;
    std::optional<TakenCharacter> slot9;
  };
  const Case cases[] = {
      {"Polish added after German",
       {test::InstalledGerman(), test::InstalledPolish()},
       kPolishA,
       kGermanEuro},
      {"Polish moved first",
       {test::InstalledPolish(), test::InstalledGerman()},
       kPolishA,
       TakenCharacter{u"ę", u"Polish (Programmers)"}},
      {"German removed",
       {test::InstalledPolish()},
       kPolishA,
       TakenCharacter{u"ę", u"Polish (Programmers)"}},
      {"only US left", {test::InstalledUs()}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layouts.installed = c.installed;
    ASSERT_TRUE(feed.FollowKeyboardLayouts(false));
    EXPECT_EQ(feed.Rows()[1].taken, c.slot1);
    EXPECT_EQ(feed.Rows()[9].taken, c.slot9);
    EXPECT_EQ(feed.Rows()[9].outcome, kRegistered);
    EXPECT_EQ(feed.Rows()[40].taken, std::nullopt) << "a row without a combination";
  }
}

}  // namespace
}  // namespace quilvex
