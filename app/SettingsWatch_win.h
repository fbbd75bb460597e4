#pragma once
// The watch of the settings file: the data folder is watched for changes by other programs (a
// hand edit, a synchronisation), and the settings controller is told of them once the writer has
// been quiet; while the folder is missing (removed by a cleaner or another copy's uninstaller),
// the watch starts again once it is back. The message loop waits for the watch's handle beside the
// messages; the delays run as timers of a message-only window of the watch's own.

#include <windows.h>

#include <string>

#include "ui/SettingsController.h"
#include "win32/FolderWatch.h"
#include "win32/Window.h"

namespace quilvex {

class SettingsWatch final : private win32::Window {
 public:
  explicit SettingsWatch(SettingsController& controller) : controller_(controller) {}

  // The data folder is watched from now on; while it is missing (now, or removed later), the
  // watch starts again once it is back. Throws Error when the watch's timers have no window.
  void Watch(const std::u16string& folder);

  // The handle the message loop waits for beside the messages (null while there is no watch), and
  // what it calls when the handle is signalled: the data folder changed on disk.
  HANDLE WaitHandle() const { return watch_.WaitHandle(); }
  void FolderChanged();

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Starts the watch of the data folder, or keeps trying while the folder is missing.
  void Restart();
  // The quiet time is over: the controller looks at the file.
  void TakeChange();

  SettingsController& controller_;
  std::u16string folder_;
  win32::FolderWatch watch_;
};

}  // namespace quilvex
