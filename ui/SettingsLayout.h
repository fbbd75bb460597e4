#pragma once
// The settings window's geometry: the design numbers at 96 dots per inch, and the same geometry
// scaled for the density of the monitor the window is on. Every rectangle is relative to the
// control's parent (rows: relative to the scroll box's content, before scrolling).

#include <string>

namespace quilvex::layout {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool operator==(const Rect&) const = default;
};

inline constexpr int kClientWidth = 659;
inline constexpr int kClientHeight = 572;
inline constexpr int kToolBarHeight = 22;
inline constexpr int kFontHeight = -11;  // Tahoma 8 pt at 96 dots per inch
inline constexpr int kTextHeight = 13;
inline constexpr int kMethodGroupHeight = 57;
inline constexpr int kRowHeight = 43;
inline constexpr int kRowWidth = 630;
inline constexpr int kContentHeight = kMethodGroupHeight + 100 * kRowHeight;  // 4357

// The client area of the window.
Rect Client(int dpi);

// The tool bar along the top edge.
Rect ToolBar(int dpi);

// The three tool buttons, left to right: 0 Save, 1 Clear, 2 Cancel changes. At 96 dots per inch
// in English they stand at 0, 55 and 111; a wider caption (another language) widens its button.
// textWidths are the captions' widths in pixels at this density (0: not measured).
struct ToolButtonWidths {
  int widths[3];
};
ToolButtonWidths ToolButtons(int dpi, const int (&textWidths)[3]);
inline constexpr int kToolImageSize = 16;

// The rows box (a scroll box): the rest of the client area.
Rect ScrollBox(int dpi);

// The content of the scroll box and what is in it.
int ContentHeight(int dpi);
Rect MethodGroup(int dpi);
Rect Method(int dpi);
// The row of a slot (1 to 100): its frame; the frames of neighbouring rows touch without a gap or
// an overlap at every density.
Rect RowFrame(int slot, int dpi);
Rect RowEdit(int dpi);
// The label's box at the given text width (the label sizes itself to its caption).
Rect RowLabel(int dpi, int textWidth);
Rect RowHotKey(int dpi);

// The line-scroll step and the wheel step of the scroll box.
int ScrollLine(int dpi);

}  // namespace quilvex::layout
