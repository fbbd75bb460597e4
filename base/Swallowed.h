#pragma once
// Some failures the program lives without: a step of the start-up it can do without, a save at a
// forced end of the session, a fallback of the error display itself. Their catch blocks drop the
// exception, and NoteSwallowed leaves a trace of it: one line naming the place and, when the
// exception carries one, its message, handed to a sink. The program writes no log file; the
// Windows build sends the line to the debugger output, elsewhere it goes nowhere unless a sink is
// set.

#include <string_view>

namespace quilvex {

// Receives one finished line (null-terminated, ending in a line break). Must not throw.
using SwallowedSink = void (*)(const char16_t* note) noexcept;

// Makes `sink` receive the notes from now on (nullptr: they go nowhere); returns the one before.
SwallowedSink SetSwallowedSink(SwallowedSink sink) noexcept;

// To be called inside a catch block: describes the exception in flight (std::current_exception)
// as a note that names `where`, and hands it to the sink. The message is the program's own
// Error's, or a std::exception's what() read as UTF-8; other exceptions are named by `where` alone.
// Never throws: a note that cannot be made (no memory left) is reduced to a fixed line.
void NoteSwallowed(std::string_view where) noexcept;

}  // namespace quilvex
