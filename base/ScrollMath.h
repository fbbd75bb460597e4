#pragma once
// Scroll arithmetic of a view over taller content: positions are content pixels of the view's
// top edge.

namespace quilvex {

// The position that brings a child spanning [top, bottom) of the content into a view of
// viewHeight at position pos, moving as little as possible.
int ScrollToShow(int pos, int viewHeight, int top, int bottom);

// The scroll position clamped to the content.
int ClampScroll(int pos, int viewHeight, int contentHeight);

}  // namespace quilvex
