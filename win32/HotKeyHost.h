#pragma once
// Global atoms and RegisterHotKey registrations on the main window.

#include <windows.h>

#include "engine/HotKeys.h"

namespace quilvex::win32 {

class Win32HotKeyHost : public IHotKeyHost {
 public:
  // `owner` receives WM_HOTKEY: the main window, which may be given once it exists.
  explicit Win32HotKeyHost(HWND owner = nullptr) : owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  std::uint16_t AddAtom(const std::u16string& name) override;
  void DeleteAtom(std::uint16_t atom) override;
  bool Register(std::int32_t id, std::uint32_t modifiers, std::uint16_t key) override;
  void Unregister(std::int32_t id) override;

 private:
  HWND owner_;
};

}  // namespace quilvex::win32
