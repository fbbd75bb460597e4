#pragma once
// The real desktop behind text insertion: the system clipboard, the foreground program's focus
// window, messages with a bounded wait, this thread's message queue and synthesized keys.

#include <windows.h>

#include "engine/Desktop.h"

namespace quilvex::win32 {

// How long SetClipboardText tries to open a clipboard that another program holds, and the pause
// between tries. Other programs hold it for some milliseconds up to a few hundred; half a second
// outlasts them and is still a short wait for the user.
inline constexpr unsigned kClipboardOpenWaitMs = 500;
inline constexpr unsigned kClipboardOpenStepMs = 10;

class Win32Desktop : public IDesktop {
 public:
  // `clipboardOwner` is the window that opens (and so owns) the clipboard: the main window,
  // which may be given once it exists.
  explicit Win32Desktop(HWND clipboardOwner = nullptr) : owner_(clipboardOwner) {}
  void SetOwner(HWND clipboardOwner) { owner_ = clipboardOwner; }

  void SetClipboardText(const std::u16string& text) override;
  WindowHandle FocusWindow() override;
  bool SendChar(WindowHandle target, char16_t unit) override;
  bool SendSetText(WindowHandle target, const std::u16string& text) override;
  bool SendPaste(WindowHandle target) override;
  void ProcessMessages() override;
  std::uint32_t MapVirtualKey(std::uint16_t vk) override;
  void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;
  bool IsKeyDown(std::uint8_t vk) override;
  std::uint64_t NowMs() override;
  void SleepMs(std::uint32_t ms) override;

 private:
  HWND owner_;
};

}  // namespace quilvex::win32
