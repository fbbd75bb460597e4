#pragma once
// The settings window on the screen: its outer rectangle for the design client size, kept inside
// the work area of its monitor. Where the design size fits, the window has it; where it does not
// (a dense scaling on a small screen), the window takes the work area's height or width and the
// scroll box below the tool bar takes the difference, so every edge and both scroll-bar arrows
// stay where the mouse reaches them. Coordinates are the screen's, in physical pixels.

#include "ui/SettingsLayout.h"

namespace quilvex::layout {

// The window frame around the client area (caption and borders), in pixels at its density.
struct Frame {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return left + right; }
  int Height() const { return top + bottom; }
  bool operator==(const Frame&) const = default;
};

enum class Placement {
  kCentre,  // the first opening: centred in the work area
  kKeep,    // where the window is, moved only as far as needed to lie inside the work area
};

struct FittedWindow {
  Rect window;  // the outer rectangle, on the screen
  int clientWidth = 0;
  int clientHeight = 0;
  bool operator==(const FittedWindow&) const = default;
};

// The window of clientWidth x clientHeight (the design client size at its density) with the
// frame, placed as asked inside the work area: never larger than the work area, never above or
// left of it. `window` is where the window is now (its position counts for kKeep). An empty work
// area (no monitor known) leaves the window as designed at its place.
FittedWindow FitToWorkArea(int clientWidth, int clientHeight, const Frame& frame,
                           const Rect& window, const Rect& workArea, Placement placement);

// The scroll box in a client area of the given size: below the tool bar, to the client's right
// and bottom edges. At the design client size this is ScrollBox(dpi).
Rect ScrollBoxInClient(int dpi, int clientWidth, int clientHeight);

}  // namespace quilvex::layout
