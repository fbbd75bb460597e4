#include "app/PressPath_win.h"

#include <utility>

#include "i18n/ConstantNames.h"
#include "win32/MessageBox.h"

namespace quilvex {

PressPath::PressPath(Parts parts) : parts_(std::move(parts)) {}

void PressPath::HotKeyPressed(std::uint64_t id, std::uint32_t waitedMs) {
  gate_.Press([&] { Deliver(id, waitedMs); }, [] { win32::ShowCurrentException(); });
}

bool PressPath::WaitForPress(std::function<void()> action) {
  if (!gate_.Busy())
    return false;
  gate_.Act(std::move(action));
  return true;
}

// The one place where a press enters the engine: the notices a delivery may give, then the
// delivery of the slot's text by the current method.
void PressPath::Deliver(std::uint64_t id, std::uint32_t waitedMs) {
  // A text that Windows keeps out of the program in front would look like a dead press: the
  // balloon says why, and that the text waits on the clipboard.
  parts_.insertion.SetProtectedTargetHandler(
      [this] { Tell(kConstElevatedTitle, kConstElevatedText); });
  // The window lost the front before the text could go: nothing was typed, and the text waits
  // on the clipboard.
  parts_.insertion.SetWindowChangedHandler(
      [this] { Tell(kConstWindowChangedTitle, kConstWindowChangedText); });
  parts_.hotKeys.WMHotKey(id, parts_.store.Value(), parts_.insertion, waitedMs);
}

void PressPath::Tell(std::u16string_view title, std::u16string_view text) {
  parts_.showWarning(parts_.lang.Constant(title), parts_.lang.Constant(text));
}

}  // namespace quilvex
