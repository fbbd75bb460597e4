#include "app/PressPath_win.h"

#include <utility>

#include "engine/HotKeyPress.h"
#include "i18n/ConstantNames.h"
#include "win32/MessageBox.h"

namespace quilvex {

// The notices a delivery gives are told by the tray's balloon, for every press.
PressPath::PressPath(Parts parts) : parts_(std::move(parts)) {
  parts_.runner.SetNoticeHandler([this](PressNotice notice) {
    switch (notice) {
      case PressNotice::kProtectedTarget:
        // A text that Windows keeps out of the program in front would look like a dead press:
        // the balloon says why, and that the text waits on the clipboard.
        Tell(kConstElevatedTitle, kConstElevatedText);
        break;
      case PressNotice::kWindowChanged:
        // The window lost the front before the text could go: nothing was typed, and the text
        // waits on the clipboard.
        Tell(kConstWindowChangedTitle, kConstWindowChangedText);
        break;
    }
  });
}

PressPath::~PressPath() {
  parts_.runner.SetNoticeHandler(nullptr);
}

void PressPath::HotKeyPressed(std::uint64_t id, std::uint32_t waitedMs) {
  gate_.Press([&] { Deliver(id, waitedMs); }, [] { win32::ShowCurrentException(); });
}

bool PressPath::WaitForPress(std::function<void()> action) {
  if (!gate_.Busy())
    return false;
  gate_.Act(std::move(action));
  return true;
}

// The one place where a press enters the engine: the slot's text delivered by the current method.
void PressPath::Deliver(std::uint64_t id, std::uint32_t waitedMs) {
  PressHotKey(parts_.hotKeys, parts_.runner, parts_.store.Value(), id, waitedMs);
}

void PressPath::Tell(std::u16string_view title, std::u16string_view text) {
  parts_.showWarning(parts_.lang.Constant(title), parts_.lang.Constant(text));
}

}  // namespace quilvex
