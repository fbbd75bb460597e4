#include "win32/FolderWatch.h"

#include "win32/Text.h"

namespace quilvex::win32 {

bool FolderWatch::Start(const std::u16string& folder) {
  // A new file (a rename onto the watched one, as writers that replace a file do), a write, a new
  // size. Attribute and security changes are not watched: they change no setting.
  constexpr DWORD kFilter =
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
  handle_.Reset(::FindFirstChangeNotificationW(W(folder), FALSE, kFilter));
  return Watching();
}

void FolderWatch::Rearm() {
  if (handle_ && !::FindNextChangeNotification(handle_.Get()))
    Stop();
}

}  // namespace quilvex::win32
