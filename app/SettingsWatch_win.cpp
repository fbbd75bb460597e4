#include "app/SettingsWatch_win.h"

#include "base/Error.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

// The window that carries the watch's timers: message-only, never seen.
constexpr wchar_t kTimerWindowClass[] = L"TQQuilvexSettingsWatch";

// The settings file changed on disk: the controller says when to look at it (again).
constexpr UINT_PTR kSettingsReadTimer = 1;
// While the data folder is not there to watch, the watch is tried again this often: it starts when
// a save or another program makes the folder again.
constexpr UINT_PTR kWatchRestartTimer = 2;
constexpr UINT kWatchRestartMs = 1000;

}  // namespace

void SettingsWatch::Watch(const std::u16string& folder) {
  if (!Handle()) {
    if (!RegisterWindowClass(kTimerWindowClass, 0, nullptr))
      throw Error(u"Cannot register the window class: " + win32::SystemErrorText(::GetLastError()));
    CreateWindowFor(0, kTimerWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
  }
  folder_ = folder;
  Restart();
}

// The folder is back (or was never gone): watched again, and read at once, since what happened to
// the file while nobody watched is not known. While it is missing, the timer tries again.
void SettingsWatch::Restart() {
  if (folder_.empty())
    return;
  if (!watch_.Start(folder_)) {
    ::SetTimer(Handle(), kWatchRestartTimer, kWatchRestartMs, nullptr);
    return;
  }
  if (::KillTimer(Handle(), kWatchRestartTimer))
    ::SetTimer(Handle(), kSettingsReadTimer, controller_.SettingsFileChanged(), nullptr);
}

void SettingsWatch::FolderChanged() {
  watch_.Rearm();
  // The folder itself went away: the watch lets go of it at once (a folder still held open cannot
  // be made again under its name) and waits for it to come back.
  if (watch_.Watching() && !win32::DirectoryExists(folder_))
    watch_.Stop();
  if (!watch_.Watching())
    ::SetTimer(Handle(), kWatchRestartTimer, kWatchRestartMs, nullptr);
  ::SetTimer(Handle(), kSettingsReadTimer, controller_.SettingsFileChanged(), nullptr);
}

void SettingsWatch::TakeChange() {
  ::KillTimer(Handle(), kSettingsReadTimer);
  if (const unsigned next = controller_.LookAtSettingsFile())
    ::SetTimer(Handle(), kSettingsReadTimer, next, nullptr);
}

LRESULT SettingsWatch::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kSettingsReadTimer) {
    TakeChange();
    return 0;
  }
  if (message == WM_TIMER && wParam == kWatchRestartTimer) {
    Restart();
    return 0;
  }
  return Default(message, wParam, lParam);
}

}  // namespace quilvex
