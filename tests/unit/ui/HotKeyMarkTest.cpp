// What a row's mark says for each outcome of its hotkey, and where the mark fits in the row.
#include <gtest/gtest.h>

#include <optional>

#include "base/DpiScale.h"
#include "ui/SettingsLayout.h"
#include "ui/HotKeyMark.h"

namespace quilvex {
namespace {

// A ShortCut holds the modifier flags and the key code in one value, so combinations are built
// with a bitwise or; for a letter the key code is its capital character.
constexpr ShortCut kCtrlAltJ = kShortCutCtrl | kShortCutAlt | 'J';
constexpr ShortCut kCtrlAltQ = kShortCutCtrl | kShortCutAlt | 'Q';
constexpr ShortCut kF12 = 0x7B;
constexpr ShortCut kCtrlAltF12 = kShortCutCtrl | kShortCutAlt | kF12;

// The outcome is judged first and the combination second. F12 alone shows this: registered it
// gives the note "bare", refused it gives the warning "reserved", and with a lower row holding it
// the warning names that row, "as 3".
TEST(HotKeyMark, EachOutcomeGetsItsSignAndReason) {
  // Filled by position, so the order must follow the fields of HotKeyMarkTexts. Each text is
  // different, so a failed comparison shows which one was picked. The last takes the character,
  // then the layout: "takes @ of German".
  const HotKeyMarkTexts texts{u"busy", u"as %d, 100%% %d", u"bare", u"reserved", u"takes %s of %s"};
  const TakenCharacter at{u"@", u"German"};
  struct Case {
    const char* what;
    // The second member is the number put into the duplicate text, 12 giving "as 12"; the other
    // outcomes leave it 0.
    SlotOutcome outcome;
    ShortCut code;
    HotKeyMark want;
    // Stays last with a default, because the rows are filled by position and most of them leave it
    // out.
    std::optional<TakenCharacter> taken = std::nullopt;
  };
  // "Reserved" needs a refusal and either F12 with no modifier or a Windows key with any;
  // Shift+F12 refused is merely "busy". For the "bare" note Shift does not count as a modifier.
  const Case cases[] = {
      {"no hotkey", {}, 0, {}},
      {"works", {HotKeyOutcome::kRegistered, 0}, kCtrlAltJ, {}},
      {"works, Shift and a key",
       {HotKeyOutcome::kRegistered, 0},
       kShortCutShift | 'J',
       {HotKeyMarkKind::kNote, u"bare"}},
      {"works, a plain key",
       {HotKeyOutcome::kRegistered, 0},
       0x70,
       {HotKeyMarkKind::kNote, u"bare"}},
      {"held elsewhere",
       {HotKeyOutcome::kTaken, 0},
       kCtrlAltJ,
       {HotKeyMarkKind::kWarning, u"busy"}},
      {"held elsewhere, a plain key",
       {HotKeyOutcome::kTaken, 0},
       0x70,
       {HotKeyMarkKind::kWarning, u"busy"}},
      // Only the first %d takes the number; %% is one percent sign.
      {"a lower row has it",
       {HotKeyOutcome::kDuplicate, 12},
       kCtrlAltJ,
       {HotKeyMarkKind::kWarning, u"as 12, 100% %d"}},
      // What Windows keeps for itself is held by no other program.
      {"F12 alone refused",
       {HotKeyOutcome::kTaken, 0},
       kF12,
       {HotKeyMarkKind::kWarning, u"reserved"}},
      {"a Windows key refused",
       {HotKeyOutcome::kTaken, 0},
       kShortCutCtrl | 0x5B,
       {HotKeyMarkKind::kWarning, u"reserved"}},
      {"the right Windows key refused",
       {HotKeyOutcome::kTaken, 0},
       kShortCutAlt | kShortCutShift | 0x5C,
       {HotKeyMarkKind::kWarning, u"reserved"}},
      {"Shift+F12 refused",
       {HotKeyOutcome::kTaken, 0},
       kShortCutShift | kF12,
       {HotKeyMarkKind::kWarning, u"busy"}},
      {"Ctrl+Alt+F12 refused",
       {HotKeyOutcome::kTaken, 0},
       kCtrlAltF12,
       {HotKeyMarkKind::kWarning, u"busy"}},
      {"F12 alone taken by the program",
       {HotKeyOutcome::kRegistered, 0},
       kF12,
       {HotKeyMarkKind::kNote, u"bare"}},
      {"a lower row has F12",
       {HotKeyOutcome::kDuplicate, 3},
       kF12,
       {HotKeyMarkKind::kWarning, u"as 3, 100% %d"}},
      // A character typed with AltGr: noted while the hotkey works, the warnings go first.
      {"takes @",
       {HotKeyOutcome::kRegistered, 0},
       kCtrlAltQ,
       {HotKeyMarkKind::kNote, u"takes @ of German"},
       at},
      {"takes @, held elsewhere",
       {HotKeyOutcome::kTaken, 0},
       kCtrlAltQ,
       {HotKeyMarkKind::kWarning, u"busy"},
       at},
      {"takes @, a lower row has it",
       {HotKeyOutcome::kDuplicate, 2},
       kCtrlAltQ,
       {HotKeyMarkKind::kWarning, u"as 2, 100% %d"},
       at},
      {"takes nothing", {HotKeyOutcome::kRegistered, 0}, kCtrlAltQ, {}, std::nullopt},
      {"no hotkey, nothing taken", {}, 0, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HotKeyMarkFor(c.outcome, c.code, texts, c.taken), c.want);
  }
}

TEST(HotKeyMark, FitsInTheRowRightOfTheHotkeyBoxAtEveryDensity) {
  for (int dpi : {96, 120, 144, 168, 192, 288}) {
    SCOPED_TRACE(dpi);
    const layout::Rect mark = HotKeyMarkRect(dpi);
    const layout::Rect box = layout::RowHotKey(dpi);
    // The mark and the hotkey box are placed relative to the row's frame, so the right limit below
    // is the frame's width and not its right edge.
    const layout::Rect frame = layout::RowFrame(1, dpi);
    EXPECT_EQ(mark.width, mark.height);
    // The lower limit is in plain pixels at every density, while the upper one grows with the DPI.
    EXPECT_GE(mark.width, 10) << "large enough to see";
    EXPECT_LE(mark.width, ScaleForDpi(16, dpi));
    EXPECT_GT(mark.left, box.Right()) << "clear of the hotkey box";
    EXPECT_LE(mark.Right(), frame.width - 2) << "inside the frame's edge";
    EXPECT_GE(mark.top, box.top);
    EXPECT_LE(mark.Bottom(), box.Bottom());
  }
  // Position and size grow differently: from 96 to 144 DPI the left edge goes from 618 to 927,
  // exactly one and a half times, but the side goes from 10 to 16, not 15.
  EXPECT_EQ(HotKeyMarkRect(96), (layout::Rect{618, 20, 10, 10}));
  EXPECT_EQ(HotKeyMarkRect(144), (layout::Rect{927, 30, 16, 16}));
}

}  // namespace
}  // namespace quilvex
