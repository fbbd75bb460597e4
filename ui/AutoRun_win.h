#pragma once
// Start with Windows: the value "TQ Quilvex" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run. Every registry failure is silent: the
// functions never throw and report nothing.

#include <string>

#include "ui/AutoRun.h"

namespace quilvex {

// The start-up read: opens the Run key, creating it (empty) when it is missing, and tells
// whether the value exists. Its type and data are not looked at. False on any failure.
bool ReadAutoRun();

// Writes the value (REG_SZ, terminating zero included, data AutoRunCommandLine(exePath)) when
// on, otherwise deletes it if it exists. Creates the key when it is missing.
void WriteAutoRun(bool on, const std::u16string& exePath);

// The close-time step: does what AutoRunDecision(checked, wasOn) says, with the running
// executable's full path.
void ApplyAutoRunOnClose(bool checked, bool wasOn);

// The running executable's full path as the system reports it (any length).
std::u16string RunningExePath();

}  // namespace quilvex
