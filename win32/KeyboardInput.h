#pragma once
// The keyboard, for real: synthesized keys marked as this program's own, the asynchronous key
// state, and a low-level keyboard hook that follows the user's modifiers and counts this
// program's keys as they pass the system's input queue.

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/Ports.h"
#include "win32/Handles.h"

namespace quilvex::win32 {

// The extra information that marks the key events this program synthesizes, so that a
// low-level keyboard hook tells them from the user's.
inline constexpr ULONG_PTR kOwnKeyMark = 0x51564C58;  // "QVLX"

class KeyboardInput final : public IKeyboardInput {
 public:
  KeyboardInput() = default;
  ~KeyboardInput() override;
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  std::uint32_t MapVirtualKey(std::uint16_t vk) override;
  std::size_t SendKeys(std::span<const KeyInput> keys) override;
  bool IsKeyDown(std::uint8_t vk) override;
  bool IsCapsLockOn() override;
  bool StartKeyWatch() override;
  void StopKeyWatch() override;
  bool IsHeldByUser(std::uint8_t vk) override;
  std::uint32_t OwnKeysSeen() override;

 private:
  static LRESULT CALLBACK WatchProc(int code, WPARAM wParam, LPARAM lParam);

  // The low-level keyboard hook while the keyboard is followed; its procedure finds this
  // object through watching_ (one object follows the keyboard at a time).
  UniqueHook hook_;
  static inline KeyboardInput* watching_ = nullptr;
  std::array<bool, 256> userDown_{};
  std::uint32_t ownSeen_ = 0;
};

}  // namespace quilvex::win32
