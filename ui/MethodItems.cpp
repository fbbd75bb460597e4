#include "ui/MethodItems.h"

#include "engine/Slots.h"
#include "i18n/Properties.h"

namespace quilvex {

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == u'\r' && start < text.size() && text[start] == u'\n')
      ++start;  // CR LF is one line end
  }
  return lines;
}

std::optional<std::vector<std::u16string>> MethodItemsFromText(std::u16string_view text) {
  std::vector<std::u16string> items = SplitLines(text);
  // A language file made when the list had four methods: its four stand, the fifth is the
  // built-in one.
  if (items.size() + 1 == static_cast<std::size_t>(kMethodCount)) {
    std::vector<std::u16string> builtIn = SplitLines(BuiltInPropertyText(kPropMethodItems));
    items.push_back(std::move(builtIn.back()));
  }
  if (items.size() != static_cast<std::size_t>(kMethodCount))
    return std::nullopt;
  return items;
}

}  // namespace quilvex
