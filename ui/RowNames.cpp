/*
 * Builds the captions and names of slot rows from translated texts; the list reuses the single
 * caption, so both word a slot the same way.
 */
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

std::u16string RowCaptionList(const std::u16string& stringText, const std::vector<int>& slots,
                              std::size_t named) {
  std::u16string list;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Reached only when a slot is left over: with named 5, seven slots give five captions and the
    // ellipsis, while five slots end the loop without one.
    if (i == named)
      return list + u", \u2026";
    if (i > 0)
      list += u", ";
    list += RowCaption(stringText, slots[i]);
  }
  return list;
}

}  // namespace quilvex
