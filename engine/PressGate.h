#pragma once
// One hotkey press at a time, as the program's message handling sees it. While a press delivers
// its text (waiting for the user's keys, letting messages through between characters), the tray
// icon, its menu and the settings window still get their messages; what they would do (open the
// settings window and so release the hotkeys, show the menu, save, exit) waits until the press
// has ended. A press that fails (the clipboard held by another program) shows its error once:
// presses that come while the error is shown, such as a held hotkey's auto-repeat, are dropped
// instead of each waiting for the clipboard and stacking another error on top.

#include <deque>
#include <functional>

namespace quilvex {

class PressGate {
 public:
  // Runs `deliver` unless the error of a press is being shown (then this press is dropped). An
  // exception from it is shown by `showError`, called inside the handler so that it can look at
  // the exception, and expected to return when the user has seen it (a modal box) and not to throw.
  // Actions that wait for the press run once it (and any press nested in it) has ended.
  void Press(const std::function<void()>& deliver, const std::function<void()>& showError);

  // Runs `action` now or, while a press runs or its error is shown, right after it, in the order
  // the actions came. An action must not throw.
  void Act(std::function<void()> action);

  // Whether a press runs or its error is shown: an action now would wait.
  bool Busy() const { return depth_ > 0; }

 private:
  void RunWaiting();

  int depth_ = 0;
  bool showingError_ = false;
  std::deque<std::function<void()>> waiting_;
};

}  // namespace quilvex
