#pragma once
// The version text, placeholders of translated formats, and texts cut to fit. Portable: the Win32
// side that reads the version resource is Version_win.h.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quilvex {

// Fills the integer placeholders of a format that may come from a translator. Only "%d" is a
// placeholder: the first n of them take the n values in order, "%%" stands for one "%", and
// everything else, including any further "%d" and every other "%" sequence ("%s", "%5d", a
// lone "%" at the end), is shown as it stands. So a badly translated text can never read a
// missing argument or crash; at worst it shows its placeholders.
std::u16string FormatIntegers(std::u16string_view format, std::initializer_list<long long> values);

// Fills the text placeholders of a format that may come from a translator, by the same rules:
// "%s" takes the next of the values in order, "%N:s" (N a single digit) takes value N counted
// from 0, so a translation may name them in another order; "%%" stands for one "%"; a
// placeholder without its value, and every other "%" sequence, is shown as it stands.
std::u16string FormatTexts(std::u16string_view format,
                           std::initializer_list<std::u16string_view> values);

// Trims the trailing ".0" groups of a dotted version text: when the text is longer than four
// characters, a final ".0" is removed, and then once more from what is left. The length is
// tested once, before both passes, so 1.0.0.0 becomes 1.0 (never fewer than two groups),
// 2.1.0.0 becomes 2.1 and 1.2.0.10 stays as it is.
std::u16string TrimVersion(std::u16string t);

// A text cut to at most maxUnits UTF-16 units for a fixed-size field of the notification area.
// A surrogate pair is never split: a high surrogate left alone at the end is dropped too.
std::u16string CutText(std::u16string_view text, std::size_t maxUnits);

}  // namespace quilvex
