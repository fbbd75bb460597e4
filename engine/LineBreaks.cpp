/*
 * Recognizes the line-break token and expands it for the clipboard; typing planned as keystrokes
 * uses the same test.
 */
#include "engine/LineBreaks.h"

#include "engine/Slots.h"

namespace quilvex {

bool LineBreakTokenAt(std::u16string_view text, std::size_t i) {
  // Checking i first keeps the unsigned subtraction from wrapping around.
  if (i > text.size() || text.size() - i < kLineBreakToken.size())
    return false;
  // Braces and backslash have no case.
  return text[i] == u'{' && text[i + 1] == u'\\' && (text[i + 2] == u'n' || text[i + 2] == u'N') &&
         text[i + 3] == u'}';
}

std::u16string ExpandLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (LineBreakTokenAt(text, i)) {
      out += u"\r\n";
      i += kLineBreakToken.size();
    } else {
      // A CR or LF already in the text is copied unchanged.
      out += text[i];
      ++i;
    }
  }
  return out;
}

}  // namespace quilvex
