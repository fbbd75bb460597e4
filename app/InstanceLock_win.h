#pragma once
// One copy per logon session: the single-instance lock, a named mutex (base/ExternalNames.h).

#include <string>

#include "win32/Handles.h"

namespace quilvex {

// The message when a running copy holds the lock.
inline constexpr std::u16string_view kAnotherCopyRunning =
    u"Another copy of this program is already running.";

// Takes the lock into `lock`. Returns the empty text when this copy has it; otherwise what to tell
// the user, and `lock` stays empty: kAnotherCopyRunning when the lock exists already, else the
// system's reason why it cannot be had (an object of that name that is no mutex, or a lock that
// this copy may not open, such as one a copy started as administrator made), as
// "Cannot create the single-instance lock. <reason>."
std::u16string TakeInstanceLock(win32::UniqueMutex& lock, const wchar_t* name);

}  // namespace quilvex
