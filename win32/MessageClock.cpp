#include "win32/MessageClock.h"

#include <windows.h>

namespace quilvex::win32 {

std::uint64_t MessageClock::NowMs() {
  return ::GetTickCount64();
}

void MessageClock::SleepMs(std::uint32_t ms) {
  // Messages sent to this thread (the key watch's hook calls among them) are handled while it
  // waits; posted messages wait for the message loop. A hook that is not answered holds up
  // every key of the desktop.
  const ULONGLONG end = ::GetTickCount64() + ms;
  for (;;) {
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    const ULONGLONG now = ::GetTickCount64();
    if (now >= end)
      return;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_SENDMESSAGE, 0);
  }
}

void MessageClock::ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit belongs to the main message loop: leave it for that loop to see.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace quilvex::win32
