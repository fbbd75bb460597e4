#pragma once
// Console and terminal windows. They take Ctrl+V as the control character ^V and send it to the
// shell or the remote host (PuTTY, mintty, the classic console without its "Ctrl key shortcuts");
// every one of them pastes on Shift+Insert.

#include <string_view>

namespace quilvex {

// Whether a top-level window of this class is a console or terminal window.
bool IsTerminalWindowClass(std::u16string_view windowClass);

}  // namespace quilvex
