/*
 * Fills placeholders in format texts and shortens texts, keeping no state between calls. Both
 * formatters scan the format once, left to right, and append values straight to the output, so a
 * "%s" inside a value is not expanded.
 */
#include "ui/Version.h"

#include "base/Unicode.h"

namespace quilvex {

std::u16string FormatIntegers(std::u16string_view format, std::initializer_list<long long> values) {
  std::u16string out;
  out.reserve(format.size() + 8 * values.size());
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (c == u'%' && i + 1 < format.size()) {
      const char16_t kind = format[i + 1];
      if (kind == u'%') {
        out += u'%';
        // Steps over the second "%", so "%%d" gives "%d" and uses up no value.
        ++i;
        continue;
      }
      if (kind == u'd' && next != values.end()) {
        out += IntToText(*next++);
        ++i;
        continue;
      }
    }
    // With the values used up, "%" is copied here and its "d" on the next turn: "%d/%d" with {3}
    // gives "3/%d".
    out += c;
  }
  return out;
}

std::u16string FormatTexts(std::u16string_view format,
                           std::initializer_list<std::u16string_view> values) {
  std::u16string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (c == u'%' && i + 1 < format.size()) {
      const char16_t kind = format[i + 1];
      if (kind == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      if (kind == u's' && next < values.size()) {
        out += *(values.begin() + next++);
        ++i;
        continue;
      }
      // The bound on i + 3 must come before the reads of the ":" and the "s". A numbered
      // placeholder leaves next alone: "%1:s %s" with {"a", "b"} gives "b a".
      if (kind >= u'0' && kind <= u'9' && i + 3 < format.size() && format[i + 2] == u':' &&
          format[i + 3] == u's') {
        const auto index = static_cast<std::size_t>(kind - u'0');
        if (index < values.size()) {
          out += *(values.begin() + index);
          i += 3;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

std::u16string TrimVersion(std::u16string t) {
  // One length test for both passes: the second pass looks at what the first one left, so
  // "1.0.0.0" loses two groups and stops at "1.0".
  if (t.size() > 4) {
    for (int pass = 0; pass < 2; ++pass) {
      if (t.size() >= 2 && t.compare(t.size() - 2, 2, u".0") == 0) {
        t.erase(t.size() - 2);
      }
    }
  }
  return t;
}

std::u16string CutText(std::u16string_view text, std::size_t maxUnits) {
  if (text.size() <= maxUnits) {
    return std::u16string(text);
  }
  std::size_t n = maxUnits;
  // The test n > 0 keeps text[n - 1] in range when maxUnits is 0. Two letters and a surrogate pair
  // cut to 3 units keep 2.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) {
    --n;  // the low half of this pair would be cut off
  }
  return std::u16string(text.substr(0, n));
}

}  // namespace quilvex
