// What a row's mark says for each outcome of its hotkey, and where the mark fits in the row.
#include <gtest/gtest.h>

#include "base/DpiScale.h"
#include "ui/FormLayout.h"
#include "ui/HotKeyMark.h"

namespace quilvex {
namespace {

// Checks the mark in two independent parts: HotKeyMarkFor turns an outcome, a combination and the
// three texts into a kind and a reason, and HotKeyMarkRect places the mark using only the density.
// The placement is tested against the rectangles of the hotkey box and the row frame, so a change
// to either can break it.
constexpr ShortCut kCtrlAltJ = kShortCutCtrl | kShortCutAlt | 'J';

TEST(HotKeyMark, EachOutcomeGetsItsSignAndReason) {
  const HotKeyMarkTexts texts{u"busy", u"as %d, 100%% %d", u"bare"};
  struct Case {
    const char* what;
    SlotOutcome outcome;
    ShortCut code;
    HotKeyMark want;
  };
  // The outcome is judged before the combination: 0x70 without a modifier gets the "bare" note
  // when registered, but "busy" when taken. Shift alone counts as bare too, while Ctrl+Alt+J
  // registers without any mark.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HotKeyMarkFor(c.outcome, c.code, texts), c.want);
  }
}

TEST(HotKeyMark, FitsInTheRowRightOfTheHotkeyBoxAtEveryDensity) {
  for (int dpi : {96, 120, 144, 168, 192, 288}) {
    SCOPED_TRACE(dpi);
    const layout::Rect mark = HotKeyMarkRect(dpi);
    const layout::Rect box = layout::RowHotKey(dpi);
    const layout::Rect frame = layout::RowFrame(1, dpi);
    EXPECT_EQ(mark.width, mark.height);
    EXPECT_GE(mark.width, 10) << "large enough to see";
    EXPECT_LE(mark.width, ScaleForDpi(16, dpi));
    EXPECT_GT(mark.left, box.Right()) << "clear of the hotkey box";
    EXPECT_LE(mark.Right(), frame.width - 2) << "inside the frame's edge";
    EXPECT_GE(mark.top, box.top);
    EXPECT_LE(mark.Bottom(), box.Bottom());
  }
  // At 96 the mark ends at 618 + 10 = 628, exactly the limit of a frame 630 wide less 2, so it has
  // no room to grow or move right.
  EXPECT_EQ(HotKeyMarkRect(96), (layout::Rect{618, 20, 10, 10}));
  EXPECT_EQ(HotKeyMarkRect(144), (layout::Rect{927, 30, 16, 16}));
}

}  // namespace
}  // namespace quilvex
