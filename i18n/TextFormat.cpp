#include "i18n/TextFormat.h"

#include <cstddef>

#include "base/Unicode.h"

namespace quilvex {

namespace {

// The walk both formats share: copies format to the result, "%%" as one "%", and at every other
// "%" that has a character after it asks fill for a placeholder. fill gets what follows the "%"
// and the result to append to, and returns how many of those characters its placeholder took
// (0: none, and the "%" is shown as it stands).
template <typename Fill>
std::u16string FillPlaceholders(std::u16string_view format, std::size_t reserve, Fill fill) {
  std::u16string out;
  out.reserve(reserve);
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (c == u'%' && i + 1 < format.size()) {
      if (format[i + 1] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      if (const std::size_t used = fill(format.substr(i + 1), out)) {
        i += used;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

std::u16string FormatIntegers(std::u16string_view format, std::initializer_list<long long> values) {
  auto next = values.begin();
  auto integer = [&](std::u16string_view rest, std::u16string& out) -> std::size_t {
    if (rest[0] != u'd' || next == values.end()) {
      return 0;
    }
    out += IntToText(*next++);
    return 1;
  };
  return FillPlaceholders(format, format.size() + 8 * values.size(), integer);
}

std::u16string FormatTexts(std::u16string_view format,
                           std::initializer_list<std::u16string_view> values) {
  std::size_t next = 0;
  auto text = [&](std::u16string_view rest, std::u16string& out) -> std::size_t {
    const char16_t kind = rest[0];
    if (kind == u's' && next < values.size()) {
      out += *(values.begin() + next++);
      return 1;
    }
    // "%N:s": value N, whatever the order.
    if (kind >= u'0' && kind <= u'9' && rest.size() >= 3 && rest[1] == u':' && rest[2] == u's') {
      const auto index = static_cast<std::size_t>(kind - u'0');
      if (index < values.size()) {
        out += *(values.begin() + index);
        return 3;
      }
    }
    return 0;
  };
  return FillPlaceholders(format, format.size(), text);
}

}  // namespace quilvex
