#pragma once
// The text of the default error display: every failure that escapes an event handler is shown
// with its message, completed by a period unless it already ends in punctuation.

#include <string>

namespace quilvex {

// The message with "." appended when its last UTF-16 unit has a code above that of "."
// (U+002E); an empty message stays empty.
std::u16string DefaultErrorText(std::u16string message);

}  // namespace quilvex
