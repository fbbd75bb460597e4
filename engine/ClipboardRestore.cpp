#include "engine/ClipboardRestore.h"

#include <array>

namespace quilvex {

bool IsRemoteSessionWindowClass(std::u16string_view className) {
  // The Remote Desktop client's window, a RemoteApp program's window, and Citrix's seamless
  // windows.
  static constexpr std::array<std::u16string_view, 3> kClasses = {
      u"TscShellContainerClass", u"RAIL_WINDOW", u"Transparent Windows Client"};
  for (const std::u16string_view c : kClasses) {
    if (className == c)
      return true;
  }
  return false;
}

std::uint32_t RestoreWaitMs(InsertionMethod method, SendOutcome paste, bool remote) {
  const std::uint32_t bound = remote ? kRemoteRestoreBoundMs : kRestoreBoundMs;
  switch (method) {
    case InsertionMethod::kTypeCharacters:
    case InsertionMethod::kReplaceText:
    case InsertionMethod::kTypeKeys:
      // Characters, WM_SETTEXT and typed keys carry the text themselves: the clipboard is not
      // read.
      return 0;
    case InsertionMethod::kPasteMessage:
      // WM_PASTE returns once the target has pasted. A target that did not answer in time may
      // still paste when it wakes up; one the system refused never will.
      return paste == SendOutcome::kNoAnswer ? bound : 0;
    case InsertionMethod::kPasteKeys:
      // The keys only start the paste: the target reads the clipboard whenever it gets to them.
      // Keys the system did not take paste nothing.
      return paste == SendOutcome::kHandled ? bound : 0;
  }
  return 0;  // no method: nothing was sent
}

}  // namespace quilvex
