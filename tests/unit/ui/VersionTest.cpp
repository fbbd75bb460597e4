// The version text: trimming of trailing ".0" groups and the safe integer formatting that both
// the version format and a translated Spinfo1 go through.
#include <gtest/gtest.h>

#include "base/Unicode.h"
#include "base/VersionText.h"
#include "i18n/TextFormat.h"

namespace quilvex {
namespace {

struct TrimCase {
  const char* in;
  const char* out;
};

TEST(TrimVersion, TrailingZeroGroups) {
  const TrimCase cases[] = {
      {"1.0.3.6", "1.0.3.6"},
      {"1.0.3.0", "1.0.3"},
      {"2.1.0.0", "2.1"},
      {"1.0.0.0", "1.0"},  // never fewer than two groups
      {"2.0.0.0", "2.0"},
      {"1.0.10.0", "1.0.10"},
      {"1.2.0.10", "1.2.0.10"},
      {"10.0.0.0", "10.0"},  // longer first group: still only two passes
      {"1.0.0.10", "1.0.0.10"},
      {"", ""},
      {"1.0", "1.0"},  // four characters or fewer: untouched
      {"1.00", "1.00"},
      {"11.0", "11.0"},
      // The length is tested once: a three-group text loses both groups (the version text always
      // has four, so this never shows).
      {"1.0.0", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimVersion(Utf16(c.in)), Utf16(c.out)) << c.in;
  }
}

TEST(DottedVersion, FourGroupsInOrder) {
  EXPECT_EQ(DottedVersion({1, 0, 3, 6}), u"1.0.3.6");
  EXPECT_EQ(DottedVersion({65535, 0, 65535, 10}), u"65535.0.65535.10");
  EXPECT_EQ(TrimVersion(DottedVersion({2, 0, 0, 0})), u"2.0");
}

struct FormatCase {
  const char* format;
  const char* out;
};

TEST(FormatIntegers, FourVersionGroups) {
  EXPECT_EQ(FormatIntegers(u"%d.%d.%d.%d", {1, 0, 3, 6}), u"1.0.3.6");
  EXPECT_EQ(FormatIntegers(u"%d.%d.%d.%d", {65535, 0, 65535, 10}), u"65535.0.65535.10");
}

TEST(FormatIntegers, OnlyPercentDTakesAValue) {
  const FormatCase cases[] = {
      {"max %d lines", "max 100 lines"},
      {"%d", "100"},
      {"no placeholder", "no placeholder"},
      {"100%% sure, %d lines", "100% sure, 100 lines"},
      {"%d and %d", "100 and %d"},      // a second %d has no value: shown as it stands
      {"%s lines", "%s lines"},         // other conversions are text
      {"%5d lines", "%5d lines"},       // widths too
      {"%0:d lines", "%0:d lines"},     // and indexed forms
      {"%x %p %n %d", "%x %p %n 100"},  // nothing reads memory or writes through a pointer
      {"trailing %", "trailing %"},     // a lone "%" at the end
      {"%%d", "%d"},                    // an escaped percent followed by a d
      {"%%%d", "%100"},
      {"%D", "%D"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatIntegers(Utf16(c.format), {100}), Utf16(c.out)) << c.format;
  }
}

TEST(FormatIntegers, NegativeAndMissingValues) {
  EXPECT_EQ(FormatIntegers(u"%d/%d", {-7}), u"-7/%d");
  EXPECT_EQ(FormatIntegers(u"%d", {}), u"%d");
}

TEST(FormatTexts, InOrderOrByIndexAndNothingElse) {
  const FormatCase cases[] = {
      {"Takes %s of %s", "Takes @ of German"},
      {"%1:s nimmt %0:s", "German nimmt @"},  // a translation names them in its own order
      {"%0:s %0:s %s", "@ @ @"},              // the indexed forms do not move the next in order
      {"%s %s %s", "@ German %s"},            // a third has no value
      {"%2:s %d %x", "%2:s %d %x"},           // nor has index 2; other conversions are text
      {"%1:d %:s %10:s", "%1:d %:s %10:s"},
      {"100%% %s", "100% @"},
      {"%%s", "%s"},
      {"trailing %", "trailing %"},
      {"end %1:", "end %1:"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatTexts(Utf16(c.format), {u"@", u"German"}), Utf16(c.out)) << c.format;
  // A value with a "%" in it is not read again.
  EXPECT_EQ(FormatTexts(u"%s and %s", {u"%s", u"x"}), u"%s and x");
}

TEST(CutText, KeepsSurrogatePairsWhole) {
  EXPECT_EQ(CutText(u"TQ Quilvex", 127), u"TQ Quilvex");
  EXPECT_EQ(CutText(u"abcdef", 3), u"abc");
  EXPECT_EQ(CutText(u"abcdef", 0), u"");
  // U+1F600 is the pair D83D DE00: cut after its high half, the half is dropped too.
  const std::u16string withPair = u"ab\U0001F600cd";
  EXPECT_EQ(CutText(withPair, 3), u"ab");
  EXPECT_EQ(CutText(withPair, 4), u"ab\U0001F600");
  std::u16string longTip(200, u'x');
  EXPECT_EQ(CutText(longTip, 127).size(), 127u);
}

}  // namespace
}  // namespace quilvex
