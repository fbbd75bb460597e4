/*
 * Computes scroll positions without keeping state; ScrollToShow leaves its result unclamped.
 */
#include "base/ScrollMath.h"

#include <algorithm>

namespace quilvex {

int ScrollToShow(int pos, int viewHeight, int top, int bottom) {
  if (top < pos)
    return top;
  // min keeps the top of a too tall child visible: view 100, child 50 to 200 gives 50.
  if (bottom > pos + viewHeight)
    return std::min(top, bottom - viewHeight);
  return pos;
}

int ClampScroll(int pos, int viewHeight, int contentHeight) {
  // Without the 0, short content would give std::clamp reversed bounds.
  const int maxPos = std::max(0, contentHeight - viewHeight);
  return std::clamp(pos, 0, maxPos);
}

}  // namespace quilvex
