#pragma once
// A scrolling container: a child window with a vertical scroll bar whose children scroll
// together. Children are placed at their content position minus Position(). The box scrolls with
// its scroll bar and the mouse wheel, and brings a control into view on request (the window
// calls ShowControl when the focus moves, so Tab never leaves the focus out of sight).
// It passes no notification on: a control's events are heard by the control's own parent.

#include <windows.h>

#include "win32/Window.h"

namespace quilvex::win32 {

class ScrollBox : public Window {
 public:
  static constexpr const wchar_t* kClassName = L"TScrollBox";

  void Create(HWND parent, int id, const RECT& bounds);

  // The height of the content; the scroll bar's range follows it.
  void SetContentHeight(int height);
  // The step of one scroll-bar arrow click; a wheel notch scrolls the system's wheel lines / 3 of
  // those steps.
  void SetLineStep(int step) { lineStep_ = step > 0 ? step : 1; }

  int Position() const { return position_; }
  int ViewHeight() const;
  // Scrolls the content (and every child) to the position, clamped to the content.
  void ScrollTo(int position);
  // Sets the position without moving the children (they are about to be laid out anew).
  void SetPositionForLayout(int position);
  // Scrolls so that the direct child of the box that holds `control` is fully in view.
  void ShowControl(HWND control);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateScrollBar();

  int contentHeight_ = 0;
  int position_ = 0;
  int lineStep_ = 16;
  int wheelRemainder_ = 0;
};

}  // namespace quilvex::win32
