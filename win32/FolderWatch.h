#pragma once
// Watches one folder for files written, made, renamed or removed in it, through the system's
// change notification: a handle that is signalled on a change, waited for by the message loop
// (MsgWaitForMultipleObjectsEx), so a watch costs no thread and no processor time while nothing
// changes.

#include <windows.h>

#include <string>

#include "win32/Handles.h"

namespace quilvex::win32 {

class FolderWatch {
 public:
  // Watches `folder` (not its subfolders); false when the system refuses (a folder that does not
  // exist), and then there is no watch.
  bool Start(const std::u16string& folder);
  void Stop() { handle_.Reset(); }
  bool Watching() const { return static_cast<bool>(handle_); }

  // The handle to wait for; null while there is no watch.
  HANDLE WaitHandle() const { return handle_ ? handle_.Get() : nullptr; }

  // After the handle was signalled: waits for the next change. The changes between the signal and
  // this call are reported by the next signal. A watch the system gives up is stopped.
  void Rearm();

 private:
  UniqueChangeNotification handle_;
};

}  // namespace quilvex::win32
