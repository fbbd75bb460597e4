#pragma once
// What text insertion needs of the system: the clipboard, the focus window of the program in
// front, messages sent to that window, the program's own message loop and synthesized keys.
// win32/Win32Desktop.h implements it for real; tests implement it with recording fakes.

#include <cstdint>
#include <string>

namespace quilvex {

// A window of any program; 0 is no window.
using WindowHandle = std::uintptr_t;

// keybd_event flags.
inline constexpr std::uint32_t kKeyEventExtendedKey = 0x0001;
inline constexpr std::uint32_t kKeyEventKeyUp = 0x0002;

// Virtual keys the insertion uses.
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkMenu = 0x12;  // Alt
inline constexpr std::uint8_t kVkLWin = 0x5B;
inline constexpr std::uint8_t kVkRWin = 0x5C;
inline constexpr std::uint8_t kVkV = 0x56;

// How long one message to another program's window may keep this program waiting. A healthy
// target handles WM_CHAR, WM_SETTEXT or WM_PASTE in a few milliseconds (5-15 ms measured
// across processes under Wine, a few more for a large paste); a second is two orders of magnitude
// above that, yet short enough that a hung target costs the user one noticeable pause and not a
// frozen tray program. The system itself calls a window hung only after five seconds.
inline constexpr std::uint32_t kSendTimeoutMs = 1000;

class IDesktop {
 public:
  virtual ~IDesktop() = default;

  // Replaces the clipboard's content with `text` as CF_UNICODETEXT only. Throws Error
  // ("Cannot open clipboard: <system text>" or "Out of system resources").
  virtual void SetClipboardText(const std::u16string& text) = 0;

  // The window with the keyboard focus in the thread of the foreground window; 0 when there is
  // no foreground window, no focus window, or the information cannot be had.
  virtual WindowHandle FocusWindow() = 0;

  // Send one message to `target` and wait at most kSendTimeoutMs for it to be handled. True when
  // the target handled it in time; false when it did not answer (or is gone).
  virtual bool SendChar(WindowHandle target, char16_t unit) = 0;                  // WM_CHAR
  virtual bool SendSetText(WindowHandle target, const std::u16string& text) = 0;  // WM_SETTEXT
  virtual bool SendPaste(WindowHandle target) = 0;                                // WM_PASTE

  // Handles every message already waiting in this program's queue, then returns.
  virtual void ProcessMessages() = 0;

  // The scan code of a virtual key (MAPVK_VK_TO_VSC).
  virtual std::uint32_t MapVirtualKey(std::uint16_t vk) = 0;

  // One synthesized key event in the system's input stream.
  virtual void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) = 0;

  // Whether the key is down right now (asynchronous key state, not this thread's view).
  virtual bool IsKeyDown(std::uint8_t vk) = 0;
  // A millisecond clock and a pause, for waiting on the keyboard with a bound.
  virtual std::uint64_t NowMs() = 0;
  virtual void SleepMs(std::uint32_t ms) = 0;
};

}  // namespace quilvex
