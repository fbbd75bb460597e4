/*
 * Installs a sink passing each note to OutputDebugStringW; the cast relies on wchar_t being 16
 * bits on Windows.
 */
#include "win32/DebugOutput.h"

#include <windows.h>

#include "base/Swallowed.h"

namespace quilvex::win32 {

namespace {

void ToDebugger(const char16_t* note) noexcept {
  ::OutputDebugStringW(reinterpret_cast<const wchar_t*>(note));
}

}  // namespace

void SendSwallowedNotesToDebugger() noexcept {
  SetSwallowedSink(&ToDebugger);
}

}  // namespace quilvex::win32
