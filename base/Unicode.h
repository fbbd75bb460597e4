#pragma once
// UTF-8 and UTF-16 conversions of the portable core. Text in memory is UTF-16, as on Windows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quilvex {

// Strict decoding: any byte sequence that is not well-formed UTF-8 (overlong forms, surrogates,
// code points above U+10FFFF, truncated sequences) gives no result.
std::optional<std::u16string> DecodeUtf8Strict(std::string_view bytes);

// Encodes UTF-16 as UTF-8. A lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

// ASCII or UTF-8 literal text to UTF-16 (invalid bytes become U+FFFD).
std::u16string Utf16(std::string_view utf8);

// Upper-cases the ASCII letters only; every other unit stays as it is.
char16_t AsciiUpper(char16_t c);
std::u16string AsciiUpperCase(std::u16string_view text);
// Equal when upper-cased by AsciiUpperCase.
bool EqualAsciiNoCase(std::u16string_view a, std::u16string_view b);

// Every unit up to U+0020 counts as a blank: the space, the tab and the other controls.
inline bool IsBlank(char16_t c) {
  return c <= u' ';
}
// The text without the blanks at its ends.
std::u16string_view Trim(std::u16string_view s);

// Decimal digits of a signed integer, with a leading "-" when negative.
std::u16string IntToText(long long value);

// A text cut to at most maxUnits UTF-16 units, for a field of fixed size. A surrogate pair is
// never split: a high surrogate left alone at the end is dropped too.
std::u16string CutText(std::u16string_view text, std::size_t maxUnits);

}  // namespace quilvex
