#pragma once
// The keyboard layouts of the user as the system has them: the installed list, each layout's
// name, the layout of the window in front, and what a key types on a layout.

#include <windows.h>

#include "engine/KeyboardLayouts.h"

namespace quilvex::win32 {

class Win32KeyboardLayouts final : public IKeyboardLayouts {
 public:
  std::vector<KeyboardLayoutId> Installed() override;
  std::u16string Name(KeyboardLayoutId layout) override;
  int ToUnicode(KeyboardLayoutId layout, std::uint8_t vk, ShiftState shift,
                std::u16string& typed) override;
  KeyboardLayoutId Foreground() override;
  std::int16_t KeyForCharacter(KeyboardLayoutId layout, char16_t character) override;
  std::uint16_t ScanCode(KeyboardLayoutId layout, std::uint8_t vk) override;
  KeyOutput Output(KeyboardLayoutId layout, std::uint8_t vk, std::uint8_t shift,
                   bool capsLock) override;
};

// The registry name of a layout (its KLID, "00000407"), as GetKeyboardLayoutName gives it for the
// active layout; empty when the layout is not in the registry.
std::u16string LayoutRegistryName(HKL layout);

}  // namespace quilvex::win32
