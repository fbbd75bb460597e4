#pragma once
// What each insertion method does, in one table: what it sends to the program in front, whether
// that program reads the clipboard for it, and which of the program's own hotkeys its keys could
// set off. A new method is a value of InsertionMethod (engine/Slots.h), a row here, and a case of
// the press's send step (engine/Press.cpp), which the compiler asks for.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/Slots.h"

namespace quilvex {

// What a method sends to the program in front: messages to the window with the keyboard focus
// in it (characters, the field's whole text, the paste message), or keys into the system's input
// stream (the paste keys, typed keystrokes), which reach whatever window has the focus then.
enum class Sends : std::uint8_t {
  kMessages,
  kKeys,
};

// Which registrations of the program's own the method's keys could set off, so that they are
// released while the keys go out.
enum class KeysSetOff : std::uint8_t {
  kNone,       // the method sends no keys
  kPasteKeys,  // the paste keys, with any modifier the user may still hold
  kTypedKeys,  // any key alone, with Shift, with AltGr (Ctrl+Alt), or with both
};

struct MethodTraits {
  InsertionMethod method;
  Sends sends;
  bool readsClipboard;  // the target takes the text from the clipboard
  KeysSetOff setsOff;
};

// Indexed by the method's number.
inline constexpr std::array<MethodTraits, kMethodCount> kMethods = {{
    // WM_CHAR per UTF-16 unit of the text as stored
    {InsertionMethod::kTypeCharacters, Sends::kMessages, false, KeysSetOff::kNone},
    // WM_SETTEXT with the text as stored
    {InsertionMethod::kReplaceText, Sends::kMessages, false, KeysSetOff::kNone},
    // WM_PASTE
    {InsertionMethod::kPasteMessage, Sends::kMessages, true, KeysSetOff::kNone},
    // Ctrl+V, or Shift+Insert for a terminal
    {InsertionMethod::kPasteKeys, Sends::kKeys, true, KeysSetOff::kPasteKeys},
    // keystrokes planned from the keyboard layout of the window in front
    {InsertionMethod::kTypeKeys, Sends::kKeys, false, KeysSetOff::kTypedKeys},
}};

constexpr bool TableInMethodOrder() {
  for (std::size_t i = 0; i < kMethods.size(); ++i) {
    if (static_cast<std::size_t>(kMethods[i].method) != i)
      return false;
  }
  return true;
}
static_assert(TableInMethodOrder(), "kMethods is indexed by the method's number");

// The traits of a method; none for a number outside the methods (it delivers nothing).
constexpr std::optional<MethodTraits> TraitsOf(InsertionMethod method) {
  const int number = static_cast<int>(method);
  if (number < 0 || number >= kMethodCount)
    return std::nullopt;
  return kMethods[static_cast<std::size_t>(number)];
}

// Whether the method makes the target read the clipboard (so the text is offered on request and
// the earlier content waits for the target's read).
constexpr bool ReadsClipboard(InsertionMethod method) {
  const std::optional<MethodTraits> traits = TraitsOf(method);
  return traits && traits->readsClipboard;
}

}  // namespace quilvex
