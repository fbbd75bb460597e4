#pragma once
// What a screen reader calls the controls of a slot row. The row's frame shows "String 12" and
// its label "Hotkey:", but neither is the text box's or the hotkey box's own name, so each box
// is named after them: the text box "String 12", the hotkey box "String 12, Hotkey".

#include <cstddef>
#include <string>
#include <vector>

namespace quilvex {

// The row caption "<stringText> <slot>": the frame's text and the text box's name.
std::u16string RowCaption(const std::u16string& stringText, int slot);

// The hotkey box's name: the row caption, a comma, and the hotkey label's text without the
// colon the label ends with. The translated word is kept as the translator wrote it (no case
// change, which would be wrong for German nouns and means nothing in scripts without case), and
// the comma joins the two parts without assuming a language's word order.
std::u16string RowHotKeyName(const std::u16string& caption, const std::u16string& hotkeyLabel);

// The rows of `slots`, by their captions, for a sentence that names them ("String 3, String 7"):
// at most `named` of them, and an ellipsis for the rest.
std::u16string RowCaptionList(const std::u16string& stringText, const std::vector<int>& slots,
                              std::size_t named);

}  // namespace quilvex
