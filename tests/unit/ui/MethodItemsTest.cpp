// The method box's items from a language text: any line end splits, and only a list of exactly
// one item per method is taken.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "i18n/Properties.h"
#include "ui/MethodItems.h"

namespace quilvex {
namespace {

using Lines = std::vector<std::u16string>;

struct SplitCase {
  std::u16string text;
  Lines lines;
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, SplitsAtEveryKindOfLineEnd) {
  EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLinesTest,
    ::testing::Values(SplitCase{u"", {}}, SplitCase{u"one", {u"one"}},
                      SplitCase{u"a\r\nb\r\nc", {u"a", u"b", u"c"}},
                      SplitCase{u"a\rb\rc", {u"a", u"b", u"c"}},
                      SplitCase{u"a\nb\nc", {u"a", u"b", u"c"}},
                      SplitCase{u"a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
                      // A final line end ends the last line; it starts no empty one.
                      SplitCase{u"a\r\nb\r\n", {u"a", u"b"}}, SplitCase{u"a\n", {u"a"}},
                      // LF CR is two line ends, and so are two CRs.
                      SplitCase{u"a\n\rb", {u"a", u"", u"b"}},
                      SplitCase{u"a\r\rb", {u"a", u"", u"b"}}, SplitCase{u"\r\n", {u""}},
                      SplitCase{u"\r\n\r\n", {u"", u""}}));

TEST(MethodItems, FiveLinesAreTaken) {
  const std::optional<Lines> items =
      MethodItemsFromText(u"Chars\rSet text\nPaste\r\nCtrl+V\r\nKeys\r\n");
  ASSERT_TRUE(items.has_value());
  EXPECT_EQ(*items, (Lines{u"Chars", u"Set text", u"Paste", u"Ctrl+V", u"Keys"}));
}

// A language file made when there were four methods names the first four; the fifth keeps its
// built-in text, so that the translated four still show.
TEST(MethodItems, FourLinesGetTheBuiltInFifth) {
  const std::optional<Lines> items = MethodItemsFromText(u"Chars\rSet text\nPaste\r\nCtrl+V\r\n");
  ASSERT_TRUE(items.has_value());
  const Lines builtIn = SplitLines(BuiltInPropertyText(kPropMethodItems));
  ASSERT_EQ(builtIn.size(), 5u);
  EXPECT_EQ(*items, (Lines{u"Chars", u"Set text", u"Paste", u"Ctrl+V", builtIn[4]}));
  EXPECT_EQ(builtIn[4],
            u"Method 5: typing as real keystrokes (remote desktops, virtual machines, fields that "
            u"refuse pasting)");
}

TEST(MethodItems, AnyOtherCountIsRefused) {
  for (const std::u16string text :
       {u"", u"one", u"a\r\nb\r\nc", u"a\r\nb\r\nc\r\nd\r\ne\r\nf", u"a\r\nb\r\n\r\nc\r\nd\r\ne"}) {
    EXPECT_FALSE(MethodItemsFromText(text).has_value()) << text.size();
  }
}

}  // namespace
}  // namespace quilvex
