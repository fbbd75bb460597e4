// The names of a slot row's boxes are built from the row caption and the hotkey label as the
// translations give them: the word is kept as written, and only the colon the label ends with
// is left out.
#include <gtest/gtest.h>

#include <vector>

#include "ui/RowNames.h"

namespace quilvex {
namespace {

TEST(RowNames, TheCaptionCarriesTheRowsOwnNumber) {
  EXPECT_EQ(RowCaption(u"String", 1), u"String 1");
  EXPECT_EQ(RowCaption(u"String", 12), u"String 12");
  EXPECT_EQ(RowCaption(u"Строка", 100), u"Строка 100");
}

// The rows a balloon names: each by its caption, in the order given, and past the count an
// ellipsis stands for the rest.
TEST(RowNames, AListNamesAFewRowsAndAnEllipsisForTheRest) {
  struct Case {
    std::vector<int> slots;
    const char16_t* list;
  };
  const Case cases[] = {
      {{}, u""},
      {{3}, u"String 3"},
      {{3, 7}, u"String 3, String 7"},
      {{1, 2, 3}, u"String 1, String 2, String 3"},
      {{1, 2, 3, 4}, u"String 1, String 2, String 3, \u2026"},
      {{100, 9, 1, 4}, u"String 100, String 9, String 1, \u2026"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RowCaptionList(u"String", c.slots, 3), c.list) << c.slots.size();
}

TEST(RowNames, TheHotKeyBoxIsTheCaptionAndTheLabelsWord) {
  struct Case {
    const char16_t* label;
    const char16_t* name;
  };
  const Case cases[] = {
      {u"Hotkey:", u"String 12, Hotkey"},
      {u"Tastenkürzel:", u"String 12, Tastenkürzel"},        // no case change
      {u"Горячая клавиша:", u"String 12, Горячая клавиша"},  // inner space kept
      {u"Raccourci :", u"String 12, Raccourci"},             // a space before the colon
      {u"Hotkey", u"String 12, Hotkey"},                     // a label without a colon
      {u":", u"String 12"},                                  // an empty translation
      {u"", u"String 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.label)));
    EXPECT_EQ(RowHotKeyName(u"String 12", c.label), c.name);
  }
}

}  // namespace
}  // namespace quilvex
