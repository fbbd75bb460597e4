#include "ui/RowNames.h"

#include "base/Unicode.h"

namespace quilvex {

std::u16string RowCaption(const std::u16string& stringText, int slot) {
  return stringText + u" " + IntToText(slot);
}

std::u16string RowHotKeyName(const std::u16string& caption, const std::u16string& hotkeyLabel) {
  std::u16string word = hotkeyLabel;
  if (!word.empty() && word.back() == u':')
    word.pop_back();
  // A translation that puts a space before the colon ("Raccourci :") leaves it at the end.
  while (!word.empty() && word.back() == u' ')
    word.pop_back();
  return word.empty() ? caption : caption + u", " + word;
}

}  // namespace quilvex
