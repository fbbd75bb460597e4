#pragma once
// The target program of the insertion tests (engine_target.exe): a top-level window with a
// multi-line Edit that records every WM_CHAR it is sent. The tests, in another process, drive
// and query it with these messages sent to the top-level window.

#include <windows.h>

namespace quilvex::test {

inline constexpr wchar_t kTargetClass[] = L"QuilvexEngineTarget";

enum TargetMessage : UINT {
  kTargetCharCount = WM_APP,   // result: WM_CHAR messages recorded
  kTargetCharAt = WM_APP + 1,  // wParam index; result: the recorded UTF-16 unit
  kTargetHang = WM_APP + 2,    // posted, wParam milliseconds: the window's thread stops
  kTargetFocus = WM_APP + 3,   // brings the window to the front, focuses the Edit; result: Edit
  kTargetReset = WM_APP + 4,   // forgets the record and empties the Edit
  // Opens the clipboard for the window and keeps it open, as a program in the middle of its own
  // clipboard work does; result: whether it opened.
  kTargetHoldClipboard = WM_APP + 5,
  kTargetReleaseClipboard = WM_APP + 6,  // closes it again
};

// Set by the target once it has taken a kTargetHang and is about to stop, so that a test waits
// for that instead of guessing a time. The name ends in the target's process ID.
inline constexpr wchar_t kTargetHangingEvent[] = L"QuilvexEngineTargetHanging";

}  // namespace quilvex::test
