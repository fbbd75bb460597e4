#pragma once
// The program's settings as a value: the insertion method, the slots (a one-line text and a
// shortcut code each), the language, and the [Params] values that shape a press, with their
// bounds. The settings file converts it to and from its INI
// document; the hotkey passes and the presses read it; the settings window shows it and reports
// the user's edits to it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Slots.h"

namespace quilvex {

// The built-in language, English (United States).
inline constexpr std::int32_t kBuiltInLanguage = 1033;

// The longest pause between characters typed as keystrokes that the settings file's TypingDelay
// may ask for: a slow remote target takes a key within a few tens of milliseconds, and the
// program answers nothing else while it types.
inline constexpr std::uint32_t kMaxTypingDelayMs = 1000;

// The longest time after which the clipboard is cleared: the system's timers run at most
// 2^31 - 1 milliseconds (some 24 days); a larger number in the file means this.
inline constexpr std::uint32_t kMaxClipboardClearSeconds = 2147483;

struct SlotValue {
  std::u16string text;
  ShortCut hotKey = 0;

  friend bool operator==(const SlotValue&, const SlotValue&) = default;
};

struct Settings {
  InsertionMethod method = kDefaultMethod;        // see engine/Slots.h
  std::array<SlotValue, kSlotCount + 1> slots{};  // indexed by slot number 1..kSlotCount; 0 unused
  std::int32_t language = kBuiltInLanguage;
  // Whether the snippets put on the clipboard may go into the system's clipboard history and the
  // cloud clipboard. Off unless the user turns it on by hand in the settings file; the program
  // reads it and never writes it.
  bool clipboardHistory = false;
  // The pause between characters typed as keystrokes, for slow remote targets; 0: none. Read
  // from the settings file, never written.
  std::uint32_t typingDelayMs = 0;
  // Whether a press puts back what the clipboard held before it, and after how many seconds a
  // snippet still on the clipboard is taken off it (0: never). Both off unless set by hand, read
  // and never written, as clipboardHistory.
  bool clipboardRestore = false;
  std::uint32_t clipboardClearSeconds = 0;

  static bool IsSlot(int slot) { return slot >= 1 && slot <= kSlotCount; }
  SlotValue& Slot(int slot) { return slots.at(static_cast<std::size_t>(slot)); }
  const SlotValue& Slot(int slot) const { return slots.at(static_cast<std::size_t>(slot)); }

  friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace quilvex
