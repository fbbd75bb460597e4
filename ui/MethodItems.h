#pragma once
// The items of the method box as a language text gives them: one item per line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilvex {

// The lines of `text`: CR, LF and CR LF each end a line. A line end at the very end ends the last
// line and starts no empty one; an empty text has no lines.
std::vector<std::u16string> SplitLines(std::u16string_view text);

// The method box's items from a language text: exactly one per insertion method (a text of one
// line less, from a language file made before the last method, gets the built-in text of the
// last method), or nothing when the text has another number of lines (the box then keeps the
// built-in items, so that every method index still names its method).
std::optional<std::vector<std::u16string>> MethodItemsFromText(std::u16string_view text);

}  // namespace quilvex
