#pragma once
// The placeholders of formats that may come from a translator (a language file's constants, or
// the built-in texts). A badly translated text can never read a missing value or crash: at worst
// it shows its placeholders.

#include <initializer_list>
#include <string>
#include <string_view>

namespace quilvex {

// Fills the integer placeholders of a format. Only "%d" is a placeholder: the first n of them
// take the n values in order, "%%" stands for one "%", and everything else, including any further
// "%d" and every other "%" sequence ("%s", "%5d", a lone "%" at the end), is shown as it stands.
std::u16string FormatIntegers(std::u16string_view format, std::initializer_list<long long> values);

// Fills the text placeholders of a format by the same rules: "%s" takes the next of the values in
// order, "%N:s" (N a single digit) takes value N counted from 0, so a translation may name them
// in another order; "%%" stands for one "%"; a placeholder without its value, and every other "%"
// sequence, is shown as it stands.
std::u16string FormatTexts(std::u16string_view format,
                           std::initializer_list<std::u16string_view> values);

}  // namespace quilvex
