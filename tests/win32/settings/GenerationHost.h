#pragma once
// A settings value whose slots all carry one generation number, so that a file written from it
// shows at once whether it is complete and of one piece.

#include <string>

#include "tests/support/SettingsRows.h"

namespace quilvex::test {

class GenerationHost : public SettingsRows {
 public:
  // About 1 MB of settings file, so that a write takes long enough to be interrupted.
  static constexpr size_t kFiller = 10000;

  void SetGeneration(int generation) {
    const std::u16string filler(kFiller, static_cast<char16_t>(u'a' + generation % 26));
    for (int n = 1; n <= kSlots; ++n) {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on literal + string here.
      std::u16string& t = text[n];
      t.assign(1, u'g');
      t.append(IntToText(generation)).append(u" s").append(IntToText(n)).append(u" ");
      t.append(filler);
      hotKey[n] = static_cast<ShortCut>(generation * 7 + n);
    }
    methodIndex = generation % 4;
  }

  // The generation of slot 1's text, or -1.
  static int GenerationOf(const std::u16string& slotText) {
    if (slotText.size() < 2 || slotText[0] != u'g')
      return -1;
    int g = 0;
    for (size_t i = 1; i < slotText.size() && slotText[i] >= u'0' && slotText[i] <= u'9'; ++i)
      g = g * 10 + (slotText[i] - u'0');
    return g;
  }
};

}  // namespace quilvex::test
