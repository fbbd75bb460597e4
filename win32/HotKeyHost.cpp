/*
 * Forwards global atom and hotkey calls to the system, keeping no record of what is registered.
 */
#include "win32/HotKeyHost.h"

#include "win32/Text.h"

namespace quilvex::win32 {

std::uint16_t Win32HotKeyHost::AddAtom(const std::u16string& name) {
  return ::GlobalAddAtomW(win32::W(name));
}

void Win32HotKeyHost::DeleteAtom(std::uint16_t atom) {
  ::GlobalDeleteAtom(atom);
}

bool Win32HotKeyHost::Register(std::int32_t id, std::uint32_t modifiers, std::uint16_t key) {
  return ::RegisterHotKey(owner_, id, modifiers, key) != FALSE;
}

// Needs the same owner as at Register: the system matches window and id together.
void Win32HotKeyHost::Unregister(std::int32_t id) {
  ::UnregisterHotKey(owner_, id);
}

}  // namespace quilvex::win32
