#include "ui/WindowFit.h"

#include <algorithm>

namespace quilvex::layout {

FittedWindow FitToWorkArea(int clientWidth, int clientHeight, const Frame& frame,
                           const Rect& window, const Rect& workArea, Placement placement) {
  const int designWidth = clientWidth + frame.Width();
  const int designHeight = clientHeight + frame.Height();
  if (workArea.width <= 0 || workArea.height <= 0)
    return {{window.left, window.top, designWidth, designHeight}, clientWidth, clientHeight};

  // The design size wherever it fits; the work area's size where it does not.
  const int width = std::min(designWidth, workArea.width);
  const int height = std::min(designHeight, workArea.height);
  int left = 0, top = 0;
  if (placement == Placement::kCentre) {
    left = workArea.left + (workArea.width - width) / 2;
    top = workArea.top + (workArea.height - height) / 2;
  } else {
    // Pulled in from the right and bottom first, so that a window as large as the work area ends
    // at its left and top edges, where the caption and the system menu are.
    left = std::max(workArea.left, std::min(window.left, workArea.Right() - width));
    top = std::max(workArea.top, std::min(window.top, workArea.Bottom() - height));
  }
  return {{left, top, width, height},
          std::max(0, width - frame.Width()),
          std::max(0, height - frame.Height())};
}

Rect ScrollBoxInClient(int dpi, int clientWidth, int clientHeight) {
  const int top = ToolBar(dpi).Bottom();
  return {0, top, std::max(0, clientWidth), std::max(0, clientHeight - top)};
}

}  // namespace quilvex::layout
