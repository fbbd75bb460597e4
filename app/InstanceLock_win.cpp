#include "app/InstanceLock_win.h"

#include <windows.h>

#include "win32/Text.h"

namespace quilvex {

// CreateMutexW opens a mutex of that name that exists (and says so by ERROR_ALREADY_EXISTS): a
// copy of this program made it. It gives no handle at all when the name cannot be had: an object
// of another type holds the name (ERROR_INVALID_HANDLE), or the mutex is there but its access
// list keeps this process out (ERROR_ACCESS_DENIED). Those are no running copy of this user's,
// and saying so would send the user looking for one.
std::u16string TakeInstanceLock(win32::UniqueMutex& lock, const wchar_t* name) {
  lock.Reset(::CreateMutexW(nullptr, FALSE, name));
  const DWORD error = ::GetLastError();
  if (lock && error != ERROR_ALREADY_EXISTS)
    return {};
  if (lock) {
    lock.Reset();
    return std::u16string(kAnotherCopyRunning);
  }
  return u"Cannot create the single-instance lock. " + win32::SystemErrorReason(error) + u".";
}

}  // namespace quilvex
