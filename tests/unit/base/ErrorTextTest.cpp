// The default error display's period rule.
#include "base/ErrorText.h"

#include <gtest/gtest.h>

namespace quilvex {
namespace {

TEST(DefaultErrorText, AppendsAPeriodOnlyAfterCharactersAboveThePeriod) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"Cannot open file", u"Cannot open file."},
      {u"Done.", u"Done."},       // "." itself: no second period
      {u"Really?", u"Really?."},  // "?" (U+003F) is above "."
      {u"Line 3: x", u"Line 3: x."},
      {u"Failed!", u"Failed!"},          // "!" (U+0021) is below "."
      {u"(see above)", u"(see above)"},  // ")" (U+0029) is below "."
      {u"a-", u"a-"},                    // "-" (U+002D)
      {u"path/", u"path/."},             // "/" (U+002F) is the first code above "."
      {u"ends in 7", u"ends in 7."},
      {u"\u0416", u"\u0416."},  // any letter beyond ASCII
      {u"", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DefaultErrorText(c.in), c.out);
}

}  // namespace
}  // namespace quilvex
