#pragma once
// Start with Windows: the value "TQ Quilvex" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run. "On" means that the value starts this very
// executable; a value that starts another file belongs to that file and is left alone. Every
// registry failure is silent: the functions never throw and report nothing.

#include <string>
#include <string_view>

#include "base/AutoRun.h"

namespace quilvex::win32 {

// The start-up read: opens the Run key, creating it (empty) when it is missing, and tells whether
// the value starts the executable at exePath (RunValueStartsExe). False on any failure.
bool ReadAutoRun(const std::u16string& exePath);

// Writes the value (REG_SZ, terminating zero included, data AutoRunCommandLine(exePath)) when
// on; otherwise deletes it if it starts exePath. Creates the key when it is missing.
void WriteAutoRun(bool on, const std::u16string& exePath);

// The close-time step: does what AutoRunDecision(checked, wasOn) says, for the running
// executable.
void ApplyAutoRunOnClose(bool checked, bool wasOn);

// The running executable's full path as the system reports it (any length).
std::u16string RunningExePath();

// Two full paths compared as the file system compares names: ordinal, without regard to case.
bool SameWindowsPath(std::u16string_view a, std::u16string_view b);

}  // namespace quilvex::win32
