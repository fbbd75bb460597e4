// The line-break token: where it stands, and the clipboard copy of a text with every token a line
// break.
#include <gtest/gtest.h>

#include <string>

#include "base/Unicode.h"
#include "engine/LineBreaks.h"

namespace quilvex {
namespace {

TEST(ExpandLineBreaks, ReplacesEveryTokenLeftToRightIgnoringCase) {
  const struct {
    std::u16string in;
    std::u16string out;
  } cases[] = {
      {u"", u""},
      {u"plain", u"plain"},
      {u"A{\\n}B", u"A\r\nB"},
      {u"A{\\N}B", u"A\r\nB"},        // capital N counts
      {u"{\\n}{\\n}", u"\r\n\r\n"},   // two in a row
      {u"{{\\n}}", u"{\r\n}"},        // overlapping braces
      {u"{\\n{\\n}}", u"{\\n\r\n}"},  // a broken token, then a real one
      {u"{\\n", u"{\\n"},             // cut short at the end
      {u"\\n}", u"\\n}"},
      {u"{/n}", u"{/n}"},
      {u"{\\\\n}", u"{\\\\n}"},
      {u"x{\\n}y{\\N}z", u"x\r\ny\r\nz"},
      {u"{\\{\\n}n}", u"{\\\r\nn}"},  // what surrounds a replacement is not searched again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.in));
    EXPECT_EQ(ExpandLineBreaks(c.in), c.out);
  }
}

}  // namespace
}  // namespace quilvex
