// The running copy is found by its main window's class; a window of another program that has the
// same class name does not know the registered message and ignores it.
#include "app/SecondStart_win.h"

#include <windows.h>

#include "base/ExternalNames.h"

namespace quilvex {

void AskRunningCopyToOpenSettings() {
  const UINT message = ::RegisterWindowMessageW(external::kOpenSettingsMessage);
  if (!message)
    return;
  for (HWND window = ::FindWindowExW(nullptr, nullptr, external::kMainWindowClass, nullptr); window;
       window = ::FindWindowExW(nullptr, window, external::kMainWindowClass, nullptr)) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId())
      continue;
    // This copy was started by the user, so it may pass the right to come to the front on: the
    // running copy's window then opens in front instead of flashing on the taskbar.
    ::AllowSetForegroundWindow(process);
    ::PostMessageW(window, message, 0, 0);
  }
}

}  // namespace quilvex
