// The integer values of the settings file: spellings, range, and the default for anything else.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "settings/IniDocument.h"

namespace quilvex {
namespace {

// Checks ParseIniInteger with one table of texts, each paired with the number it must give or with
// nullopt when the text is no integer. A single loop runs them all, and no document is involved.
struct IntCase {
  const char16_t* text;
  std::optional<std::int32_t> expected;
};

TEST(IniInteger, ReadsTheSpellingsAndRefusesTheRest) {
  // A sign comes before the hex prefix, which may be "$", "0x" or a bare "x". Decimal numbers must
  // fit 32 signed bits, so 2147483648 is refused. Hex numbers may fill all 32 bits and are taken
  // as a bit pattern: $FFFFFFFF is -1, and with a minus sign it becomes 1. Only significant digits
  // count towards the limit: $00000000FF is 255, while $100000000 needs a 33rd bit and is refused.
  const IntCase cases[] = {
      {u"0", 0},
      {u"2", 2},
      {u"+2", 2},
      {u"-1", -1},
      {u"007", 7},
      {u"49201", 49201},  // Ctrl+Alt+1
      {u"70000", 70000},
      {u"0x2", 2},
      {u"0X1f", 31},
      {u"$1", 1},
      {u"$fF", 255},
      {u"x10", 16},
      {u"X10", 16},
      {u"-0x10", -16},
      {u"+$10", 16},
      {u"-x10", -16},
      {u" 5", 5},
      {u"   -5", -5},
      {u" 0x10", 16},
      {u"2147483647", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"$7FFFFFFF", INT32_MAX},
      {u"$80000000", INT32_MIN},
      {u"$FFFFFFFF", -1},
      {u"0xFFFFFFFF", -1},
      {u"-$FFFFFFFF", 1},
      {u"-$80000000", INT32_MIN},
      {u"$00000000FF", 255},  // leading zeros are not significant
      {u"", std::nullopt},
      {u" ", std::nullopt},
      {u"abc", std::nullopt},
      {u"1a", std::nullopt},
      {u"5 ", std::nullopt},
      {u"1.0", std::nullopt},
      {u"1e3", std::nullopt},
      {u"+", std::nullopt},
      {u"-", std::nullopt},
      {u"--1", std::nullopt},
      {u"+-1", std::nullopt},
      {u"- 1", std::nullopt},
      {u"$", std::nullopt},
      {u"0x", std::nullopt},
      {u"-0x", std::nullopt},
      {u"x", std::nullopt},
      {u"$$1", std::nullopt},
      {u"0x0x1", std::nullopt},
      {u"$G", std::nullopt},
      {u"$100000000", std::nullopt},
      {u"2147483648", std::nullopt},
      {u"-2147483649", std::nullopt},
      {u"99999999999999999999", std::nullopt},
      {u"\t5", std::nullopt},     // only the blank is skipped before a number
      {u"\uFF15", std::nullopt},  // a full-width digit is no digit
  };
  for (const IntCase& c : cases) {
    // EXPECT lets the loop go on after a mismatch, and the printed text tells which row failed.
    EXPECT_EQ(ParseIniInteger(c.text), c.expected)
        << ::testing::PrintToString(std::u16string(c.text));
  }
}

}  // namespace
}  // namespace quilvex
