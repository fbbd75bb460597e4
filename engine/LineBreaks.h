#pragma once
// The line-break token of a slot's one-line text (kLineBreakToken, engine/Slots.h): where it
// stands in a text, and the clipboard copy of a text with each token made a real line break.

#include <cstddef>
#include <string>
#include <string_view>

namespace quilvex {

// Whether the token starts at `i` of `text`, in any letter case (its only letter is the n).
bool LineBreakTokenAt(std::u16string_view text, std::size_t i);

// The clipboard copy of a slot's text: every kLineBreakToken, in any letter case, becomes CR LF,
// searched left to right and never again inside what was put in.
std::u16string ExpandLineBreaks(std::u16string_view text);

}  // namespace quilvex
