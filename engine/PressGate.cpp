#include "engine/PressGate.h"

#include <utility>

namespace quilvex {

void PressGate::Press(const std::function<void()>& deliver,
                      const std::function<void()>& showError) {
  if (showingError_)
    return;
  ++depth_;
  try {
    deliver();
  } catch (...) {
    // The box's own message loop lets further hotkey messages in: they are dropped above.
    showingError_ = true;
    showError();
    showingError_ = false;
  }
  --depth_;
  RunWaiting();
}

void PressGate::Act(std::function<void()> action) {
  waiting_.push_back(std::move(action));
  RunWaiting();
}

void PressGate::RunWaiting() {
  // An action may itself let a press in (a question's message loop); the press runs, and the
  // actions after this one still wait for it.
  while (depth_ == 0 && !waiting_.empty()) {
    std::function<void()> action = std::move(waiting_.front());
    waiting_.pop_front();
    action();
  }
}

}  // namespace quilvex
