/*
 * Keeps one scroll offset, position_, and moves the child windows to match it. Scroll bar, wheel
 * and ShowControl each work out a wanted offset and hand it to ScrollTo, which clamps it, shifts
 * the children and updates the bar. SetContentHeight, SetPositionForLayout and WM_SIZE change the
 * offset and the bar alone.
 */
#include "win32/ScrollBox.h"

#include <algorithm>

#include "base/ScrollMath.h"

namespace quilvex::win32 {

void ScrollBox::Create(HWND parent, int id, const RECT& bounds) {
  RegisterWindowClass(kClassName, CS_DBLCLKS, ::GetSysColorBrush(COLOR_BTNFACE));
  // WS_EX_CONTROLPARENT: the dialog navigation (Tab, Shift+Tab) walks into the box's children.
  CreateWindowFor(WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, kClassName, L"",
                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN, bounds.left, bounds.top,
                  bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

int ScrollBox::ViewHeight() const {
  RECT rc{};
  ::GetClientRect(Handle(), &rc);
  return rc.bottom - rc.top;
}

void ScrollBox::SetContentHeight(int height) {
  contentHeight_ = std::max(0, height);
  position_ = ClampScroll(position_, ViewHeight(), contentHeight_);
  UpdateScrollBar();
}

void ScrollBox::UpdateScrollBar() {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range's end is inclusive: content 500 high in a view of 200 gives 0 to 499, and the bar
  // then stops at 499 - 200 + 1 = 300, the last offset that still fills the view.
  si.nMax = std::max(0, contentHeight_ - 1);
  si.nPage = static_cast<UINT>(std::max(0, ViewHeight()));
  si.nPos = position_;
  ::SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void ScrollBox::SetPositionForLayout(int position) {
  position_ = ClampScroll(position, ViewHeight(), contentHeight_);
  UpdateScrollBar();
}

void ScrollBox::ScrollTo(int position) {
  const int target = ClampScroll(position, ViewHeight(), contentHeight_);
  if (target == position_)
    return;
  // Going from 100 to 130 gives -30, which moves the children up.
  const int delta = position_ - target;
  position_ = target;
  ::ScrollWindowEx(Handle(), 0, delta, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  UpdateScrollBar();
  ::UpdateWindow(Handle());
}

void ScrollBox::ShowControl(HWND control) {
  // Climbs to the box's direct child; a control outside the box ends at null and scrolls nothing.
  HWND child = control;
  while (child && ::GetParent(child) != Handle())
    child = ::GetParent(child);
  if (!child)
    return;
  RECT rc{};
  ::GetWindowRect(child, &rc);
  ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rc), 2);
  // Client coordinates already include the scrolling: at offset 100, a child seen at 20 has its
  // top at 120 in the content.
  const int top = rc.top + position_, bottom = rc.bottom + position_;
  ScrollTo(ScrollToShow(position_, ViewHeight(), top, bottom));
}

LRESULT ScrollBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_VSCROLL: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      ::GetScrollInfo(Handle(), SB_VERT, &si);
      const int page = static_cast<int>(si.nPage);
      int pos = position_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          pos -= lineStep_;
          break;
        case SB_LINEDOWN:
          pos += lineStep_;
          break;
        case SB_PAGEUP:
          pos -= page;
          break;
        case SB_PAGEDOWN:
          pos += page;
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          pos = si.nTrackPos;
          break;  // 32-bit, unlike the HIWORD
        case SB_TOP:
          pos = 0;
          break;
        case SB_BOTTOM:
          pos = contentHeight_;
          break;
        default:
          return 0;
      }
      ScrollTo(pos);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      if (lines == WHEEL_PAGESCROLL)
        lines = 3 * 3;
      // Fine-grained wheels send parts of a notch, so the rest is carried over: two turns of 60
      // give no notch, then one.
      wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = wheelRemainder_ / WHEEL_DELTA;
      wheelRemainder_ -= notches * WHEEL_DELTA;
      // Three wheel lines make one step of the box (one slot row).
      const int steps = static_cast<int>(lines) * notches;
      // Multiplying before dividing keeps small settings alive: one line with a step of 16 scrolls
      // 5, three scroll 16. Turning the wheel forward is positive and lowers the offset.
      ScrollTo(position_ - steps * lineStep_ / 3);
      return 0;
    }
    case WM_SIZE:
      position_ = ClampScroll(position_, ViewHeight(), contentHeight_);
      UpdateScrollBar();
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace quilvex::win32
