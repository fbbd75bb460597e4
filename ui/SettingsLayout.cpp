/*
 * Turns the design numbers into pixel rectangles for a given density. The functions keep no state,
 * so after a density change the caller simply asks again. Text widths arrive already measured in
 * pixels and are not scaled a second time.
 */
#include "ui/SettingsLayout.h"

#include <algorithm>

#include "base/DpiScale.h"

namespace quilvex::layout {

namespace {
int S(int v, int dpi) {
  return ScaleForDpi(v, dpi);
}
Rect Scaled(const Rect& r, int dpi) {
  // Edges are scaled, not sizes, so that touching controls keep touching.
  const int left = S(r.left, dpi), top = S(r.top, dpi);
  return {left, top, S(r.Right(), dpi) - left, S(r.Bottom(), dpi) - top};
}
}  // namespace

Rect Client(int dpi) {
  return {0, 0, S(kClientWidth, dpi), S(kClientHeight, dpi)};
}

Rect ToolBar(int dpi) {
  return {0, 0, S(kClientWidth, dpi), S(kToolBarHeight, dpi)};
}

ToolButtonWidths ToolButtons(int dpi, const int (&textWidths)[3]) {
  // The design widths of the English captions: Save 55, Clear 56, Cancel changes 102.
  static constexpr int kDesign[3] = {55, 56, 102};
  ToolButtonWidths w{};
  for (int i = 0; i < 3; ++i) {
    // image, gaps around image and caption, the button's edges
    const int needed = textWidths[i] > 0 ? textWidths[i] + S(kToolImageSize + 12, dpi) : 0;
    // Only the 28 around the caption is scaled: at 96 dots per inch a caption of 40 needs 68, so
    // Save grows from 55 to 68.
    w.widths[i] = std::max(S(kDesign[i], dpi), needed);
  }
  return w;
}

Rect ScrollBox(int dpi) {
  // Top and bottom are the scaled numbers ToolBar and Client use, so the box meets both exactly.
  return Scaled({0, kToolBarHeight, kClientWidth, kClientHeight - kToolBarHeight}, dpi);
}

int ContentHeight(int dpi) {
  return S(kContentHeight, dpi);
}

Rect MethodGroup(int dpi) {
  return Scaled({0, 0, kRowWidth, kMethodGroupHeight}, dpi);
}

Rect Method(int dpi) {
  return Scaled({11, 22, 607, 21}, dpi);
}

Rect RowFrame(int slot, int dpi) {
  // Slots count from 1: slot 1 spans 57 to 100, slot 100 ends at 4357, the content height.
  return Scaled({0, kMethodGroupHeight + kRowHeight * (slot - 1), kRowWidth, kRowHeight}, dpi);
}

Rect RowEdit(int dpi) {
  return Scaled({11, 16, 390, 21}, dpi);
}

Rect RowLabel(int dpi, int textWidth) {
  const Rect r = Scaled({413, 18, 93, kTextHeight}, dpi);
  // Without a measured width the scaled design width of 93 stands in.
  return {r.left, r.top, textWidth > 0 ? textWidth : r.width, r.height};
}

Rect RowHotKey(int dpi) {
  return Scaled({512, 16, 105, 19}, dpi);
}

int ScrollLine(int dpi) {
  return S(kRowHeight, dpi);
}

}  // namespace quilvex::layout
