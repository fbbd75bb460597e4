#pragma once
// What a press needs of the system, as four small ports: the snippet's clipboard, the window in
// front (its focus, its process and the messages sent to it), the keyboard (synthesized keys and
// the watch of the user's keys) and the clock with this thread's message queue. The user's
// keyboard layouts are a port of their own (engine/KeyboardLayouts.h). win32/SnippetClipboard,
// win32/ForegroundTarget, win32/KeyboardInput and win32/MessageClock implement them for real;
// the tests implement them all with one recording fake.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quilvex {

// A window of any program; 0 is no window.
using WindowHandle = std::uintptr_t;

// Key event flags (KEYEVENTF_EXTENDEDKEY, KEYEVENTF_KEYUP, KEYEVENTF_UNICODE).
inline constexpr std::uint32_t kKeyEventExtendedKey = 0x0001;
inline constexpr std::uint32_t kKeyEventKeyUp = 0x0002;
inline constexpr std::uint32_t kKeyEventUnicode = 0x0004;

// One synthesized key event: the virtual key, its scan code and the kKeyEvent* flags. A Unicode
// event has no virtual key and carries its UTF-16 unit in `scan`.
struct KeyInput {
  std::uint8_t vk = 0;
  std::uint16_t scan = 0;
  std::uint32_t flags = 0;

  friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

// Virtual keys a press uses.
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkMenu = 0x12;  // Alt
inline constexpr std::uint8_t kVkLWin = 0x5B;
inline constexpr std::uint8_t kVkRWin = 0x5C;
inline constexpr std::uint8_t kVkV = 0x56;
inline constexpr std::uint8_t kVkInsert = 0x2D;
inline constexpr std::uint8_t kVkLShift = 0xA0;
inline constexpr std::uint8_t kVkRShift = 0xA1;
inline constexpr std::uint8_t kVkLControl = 0xA2;
inline constexpr std::uint8_t kVkRControl = 0xA3;
inline constexpr std::uint8_t kVkLMenu = 0xA4;
inline constexpr std::uint8_t kVkRMenu = 0xA5;
// The modifier keys, side by side, in the order in which keys still held are put back: the
// Windows keys and Alt first, so that the Ctrl put back after them cannot turn into a lone Alt.
inline constexpr std::array<std::uint8_t, 8> kSidedModifiers = {
    kVkLWin, kVkRWin, kVkLMenu, kVkRMenu, kVkLShift, kVkRShift, kVkLControl, kVkRControl};
// A virtual key that no layout assigns and no program acts on. Pressed between a modifier's
// press and its release, it keeps a lone Alt from opening the menu bar and a lone Windows key
// from opening the Start menu.
inline constexpr std::uint8_t kVkUnassigned = 0xE8;

// What became of a message sent to another program's window.
enum class SendOutcome : std::uint8_t {
  kHandled,   // the target handled it in time
  kNoAnswer,  // it did not answer in time, or the window is gone
  kRefused,   // the system refused it: "access denied", a target that runs with higher rights
};

// Whether a text put on the clipboard may go into the system's clipboard history (Win+V) and
// the cloud clipboard that syncs it to the user's other devices.
enum class ClipboardHistory : std::uint8_t {
  kKeepOut,  // marked so that the system keeps it out of both
  kAllow,
};

// When the snippet's text is made: at once, or when a program asks for it (the system then asks
// this program, which tells which process asked: the evidence that the target has taken it).
enum class ClipboardRendering : std::uint8_t {
  kNow,
  kOnRequest,
};

// The process of the window in front: which process it is (its id and its start time, since ids
// are used again), and the integrity level of its token (the last part of the level's SID:
// 0x1000 low, 0x2000 medium, 0x3000 high, 0x4000 system), when it can be read.
struct TargetProcess {
  std::uint32_t id = 0;  // 0: no window in front
  std::uint64_t started = 0;
  std::optional<std::uint32_t> integrity;
  // The system refused this program even the right to read the process's integrity level: a
  // process protected from this one (a protected service, or one of higher rights that also
  // denies the limited query).
  bool refusesQuery = false;
};

// How long one message to another program's window may keep this program waiting. A healthy
// target handles WM_CHAR, WM_SETTEXT or WM_PASTE in a few milliseconds (5-15 ms measured
// across processes under Wine, a few more for a large paste); a second is two orders of magnitude
// above that, yet short enough that a hung target costs the user one noticeable pause and not a
// frozen tray program. The system itself calls a window hung only after five seconds.
inline constexpr std::uint32_t kSendTimeoutMs = 1000;

// The clipboard as a press uses it: one snippet at a time, with the user's earlier content kept
// for putting back.
class ISnippetClipboard {
 public:
  virtual ~ISnippetClipboard() = default;

  // Replaces the clipboard's content with `text` as CF_UNICODETEXT (made now, or when asked for);
  // with kKeepOut, marked first with the registered formats that keep it out of the clipboard
  // history, the cloud clipboard and clipboard managers. This text is "the snippet" for the
  // calls below until the next one. Throws Error ("Cannot open clipboard: <system text>" or "Out
  // of system resources"); then no snippet of half a content is left on the clipboard.
  virtual void SetClipboardText(const std::u16string& text, ClipboardHistory history,
                                ClipboardRendering rendering) = 0;

  // Keeps a copy of what the clipboard holds now, to be put back by RestoreClipboard. When it
  // holds the snippet put there last, nothing new is copied: the copy kept from before that
  // snippet stays, since a snippet of this program's own is never what the user gets back.
  // False when there is no copy to put back (the clipboard could not be read, or it holds a
  // snippet and no copy from before it is kept).
  virtual bool KeepClipboard() = 0;
  // Whether the clipboard still holds the snippet: nothing was copied or emptied since.
  virtual bool SnippetOnClipboard() = 0;
  // Whether `process` has asked for the snippet's text (made on request) since it was put there.
  virtual bool SnippetRequestedBy(std::uint32_t process) = 0;
  // Puts the kept copy back, if the clipboard still holds the snippet; true when it did. The copy
  // is dropped either way.
  virtual bool RestoreClipboard() = 0;
  // Empties the clipboard `seconds` from now if it still holds the snippet then; 0 clears never.
  // Replaces what an earlier call planned.
  virtual void ClearClipboardAfter(std::uint32_t seconds) = 0;
};

// The program in front: its window, the window with the keyboard focus in it, its process, and
// the messages a press sends to the focus.
class IForegroundTarget {
 public:
  virtual ~IForegroundTarget() = default;

  // The window with the keyboard focus in the thread of the foreground window; 0 when there is
  // no foreground window, no focus window, or the information cannot be had.
  virtual WindowHandle FocusWindow() = 0;

  // The foreground window itself (a top-level window; 0 when there is none), the process that
  // owns a window (0 when the window is gone), and a window's class name ("" when it is gone).
  virtual WindowHandle ForegroundWindow() = 0;
  virtual std::uint32_t WindowProcess(WindowHandle window) = 0;
  virtual std::u16string WindowClass(WindowHandle window) = 0;

  // The process `process` that owns `window` (as WindowProcess told a moment ago), with its start
  // time and its integrity level where it can be read; and this program's own level.
  virtual TargetProcess ProcessOf(WindowHandle window, std::uint32_t process) = 0;
  virtual std::optional<std::uint32_t> OwnIntegrity() = 0;

  // Send one message to `target` and wait at most kSendTimeoutMs for it to be handled.
  virtual SendOutcome SendChar(WindowHandle target, char16_t unit) = 0;  // WM_CHAR
  virtual SendOutcome SendSetText(WindowHandle target,
                                  const std::u16string& text) = 0;  // WM_SETTEXT
  virtual SendOutcome SendPaste(WindowHandle target) = 0;           // WM_PASTE
};

// The keyboard: keys synthesized into the system's input stream, the state of the user's keys,
// and the watch that follows both while a press sends keys.
class IKeyboardInput {
 public:
  virtual ~IKeyboardInput() = default;

  // The scan code of a virtual key (MAPVK_VK_TO_VSC).
  virtual std::uint32_t MapVirtualKey(std::uint16_t vk) = 0;

  // Puts `keys`, marked as this program's own, into the system's input stream as one batch:
  // in order, and with no other keyboard or mouse input between them. Returns how many went in,
  // first to last; fewer than given when the system refused them (a program in front with higher
  // rights, the input blocked by another program).
  virtual std::size_t SendKeys(std::span<const KeyInput> keys) = 0;

  // Whether the key is down right now (asynchronous key state, not this thread's view).
  virtual bool IsKeyDown(std::uint8_t vk) = 0;
  // Whether Caps Lock is on.
  virtual bool IsCapsLockOn() = 0;

  // Following the keyboard while synthesized keys go out. StartKeyWatch takes the modifier keys
  // (kSidedModifiers) down now as the user's and from then on sees every key event as it passes
  // the system's input queue: the user's change what the user holds, this program's own are
  // counted. False when the keyboard cannot be followed; then IsHeldByUser is IsKeyDown and
  // OwnKeysSeen stays 0.
  virtual bool StartKeyWatch() = 0;
  virtual void StopKeyWatch() = 0;
  virtual bool IsHeldByUser(std::uint8_t vk) = 0;
  virtual std::uint32_t OwnKeysSeen() = 0;
};

// A millisecond clock and a pause, for the bounded waits of a press (the key watch goes on seeing
// keys during the pause), and this thread's message queue, which typing characters lets run.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::uint64_t NowMs() = 0;
  virtual void SleepMs(std::uint32_t ms) = 0;
  // Handles every message already waiting in this program's queue, then returns.
  virtual void ProcessMessages() = 0;
};

// Waits until `done()` holds, asking it first and then every `stepMs`, for at most `boundMs` from
// now; true when it held. Each wait has its own bound: one that used up its time does not cut the
// next one short.
template <typename Done>
bool WaitUntil(IClock& clock, std::uint32_t boundMs, std::uint32_t stepMs, Done done) {
  const std::uint64_t start = clock.NowMs();
  while (!done()) {
    if (clock.NowMs() - start >= boundMs)
      return false;
    clock.SleepMs(stepMs);
  }
  return true;
}

// The desktop as a press sees it: the four ports, which one object may serve together.
struct DesktopPorts {
  ISnippetClipboard& clipboard;
  IForegroundTarget& target;
  IKeyboardInput& keyboard;
  IClock& clock;
};

}  // namespace quilvex
