#pragma once
// The debugger output (OutputDebugStringW) as the place where the notes of dropped exceptions go:
// a debugger, DebugView or Wine's +debugstr channel shows them; without one they cost nothing.

namespace quilvex::win32 {

// Sends every note of NoteSwallowed (base/Swallowed.h) to the debugger output from now on.
void SendSwallowedNotesToDebugger() noexcept;

}  // namespace quilvex::win32
