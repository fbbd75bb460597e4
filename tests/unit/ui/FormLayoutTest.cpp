// The settings window's geometry: the design numbers at 96 dots per inch, and rows that tile the
// content without gaps or overlaps at any density.
#include "ui/SettingsLayout.h"

#include <gtest/gtest.h>

#include "base/ScrollMath.h"

namespace quilvex::layout {
namespace {

const int kNoText[3] = {0, 0, 0};

TEST(FormLayout, DesignGeometryAt96Dpi) {
  EXPECT_EQ(Client(96), (Rect{0, 0, 659, 572}));
  EXPECT_EQ(ToolBar(96), (Rect{0, 0, 659, 22}));
  EXPECT_EQ(ScrollBox(96), (Rect{0, 22, 659, 550}));
  EXPECT_EQ(MethodGroup(96), (Rect{0, 0, 630, 57}));
  EXPECT_EQ(Method(96), (Rect{11, 22, 607, 21}));
  EXPECT_EQ(RowEdit(96), (Rect{11, 16, 390, 21}));
  EXPECT_EQ(RowHotKey(96), (Rect{512, 16, 105, 19}));
  EXPECT_EQ(RowLabel(96, 0), (Rect{413, 18, 93, 13}));
  EXPECT_EQ(RowLabel(96, 37), (Rect{413, 18, 37, 13}));  // sized to its caption
  EXPECT_EQ(ContentHeight(96), 4357);
}

TEST(FormLayout, RowsStandBelowTheMethodGroup43Apart) {
  EXPECT_EQ(RowFrame(1, 96), (Rect{0, 57, 630, 43}));
  EXPECT_EQ(RowFrame(2, 96), (Rect{0, 100, 630, 43}));
  EXPECT_EQ(RowFrame(100, 96), (Rect{0, 4314, 630, 43}));
  EXPECT_EQ(RowFrame(100, 96).Bottom(), ContentHeight(96));
}

TEST(FormLayout, ToolButtonsAtTheirDesignPlaces) {
  const ToolButtonWidths w = ToolButtons(96, kNoText);
  EXPECT_EQ(w.widths[0], 55);                 // Save at 0
  EXPECT_EQ(w.widths[0] + w.widths[1], 111);  // Cancel changes at 111
  EXPECT_EQ(w.widths[2], 102);
  // English captions fit the design widths: measured texts leave the places as they are.
  const int english[3] = {24, 26, 72};
  const ToolButtonWidths e = ToolButtons(96, english);
  EXPECT_EQ(e.widths[0], 55);
  EXPECT_EQ(e.widths[1], 56);
  EXPECT_EQ(e.widths[2], 102);
  // A longer translated caption widens its button so nothing is cut.
  const int longer[3] = {80, 26, 74};
  EXPECT_EQ(ToolButtons(96, longer).widths[0], 80 + 28);
}

TEST(FormLayout, RowsTileTheContentAtEveryDensity) {
  for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {
    EXPECT_EQ(RowFrame(1, dpi).top, MethodGroup(dpi).Bottom()) << dpi;
    for (int slot = 1; slot < 100; ++slot) {
      ASSERT_EQ(RowFrame(slot, dpi).Bottom(), RowFrame(slot + 1, dpi).top) << dpi << " " << slot;
      ASSERT_GE(RowFrame(slot, dpi).height, RowEdit(dpi).Bottom()) << dpi << " " << slot;
    }
    EXPECT_EQ(RowFrame(100, dpi).Bottom(), ContentHeight(dpi)) << dpi;
    // The row's controls do not overlap and stay inside the frame's width.
    EXPECT_LT(RowEdit(dpi).Right(), RowLabel(dpi, 0).left) << dpi;
    EXPECT_LE(RowLabel(dpi, 0).Right(), RowHotKey(dpi).left) << dpi;
    EXPECT_LE(RowHotKey(dpi).Right(), RowFrame(1, dpi).width) << dpi;
    EXPECT_EQ(ScrollBox(dpi).Bottom(), Client(dpi).height) << dpi;
    EXPECT_EQ(ScrollBox(dpi).top, ToolBar(dpi).Bottom()) << dpi;
  }
}

TEST(FormLayout, ScaledGeometryAt144Dpi) {
  EXPECT_EQ(Client(144), (Rect{0, 0, 989, 858}));
  EXPECT_EQ(RowFrame(1, 144).top, 86);  // 85.5
  EXPECT_EQ(RowFrame(100, 144).top, 6471);
  EXPECT_EQ(ContentHeight(144), 6536);  // 6535.5
  EXPECT_EQ(RowEdit(144), (Rect{17, 24, 585, 32}));
}

struct ShowCase {
  int pos, view, top, bottom, expected;
};

TEST(ScrollToShow, MovesAsLittleAsPossible) {
  const ShowCase cases[] = {
      {0, 500, 100, 143, 0},       // in view: stays
      {0, 500, 480, 523, 23},      // below: its bottom comes to the view's bottom
      {1000, 500, 900, 943, 900},  // above: its top comes to the view's top
      {0, 30, 100, 143, 100},      // taller than the view: its top wins
      {100, 500, 100, 600, 100},   // exactly in view
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollToShow(c.pos, c.view, c.top, c.bottom), c.expected) << c.top;
}

TEST(ClampScroll, KeepsThePositionInsideTheContent) {
  EXPECT_EQ(ClampScroll(-10, 546, 4357), 0);
  EXPECT_EQ(ClampScroll(100, 546, 4357), 100);
  EXPECT_EQ(ClampScroll(99999, 546, 4357), 4357 - 546);
  EXPECT_EQ(ClampScroll(50, 600, 400), 0);  // content smaller than the view
}

}  // namespace
}  // namespace quilvex::layout
