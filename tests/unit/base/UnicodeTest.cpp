/*
 * Checks the conversions between UTF-8 and UTF-16, the decimal text of integers and the two forms
 * of an Error's message. Strict decoding gives no value for malformed bytes, whereas encoding
 * always yields text and puts U+FFFD in place of a lone surrogate.
 */
#include "base/Error.h"
#include "base/Unicode.h"

#include <gtest/gtest.h>

namespace quilvex {
namespace {

TEST(Unicode, StrictDecodingAcceptsWellFormedText) {
  EXPECT_EQ(DecodeUtf8Strict(""), u"");
  EXPECT_EQ(DecodeUtf8Strict("a=b"), u"a=b");
  // D0 A1 carries the bits 10000 and 100001, which make U+0421.
  EXPECT_EQ(DecodeUtf8Strict("\xD0\xA1\xE2\x82\xAC"), u"\u0421\u20AC");
  EXPECT_EQ(DecodeUtf8Strict("\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(Unicode, StrictDecodingRejectsMalformedSequences) {
  // The last literal is split because "\xFEa" would take the "a" as another hex digit.
  const char* bad[] = {
      "\x80",              // lone continuation byte
      "\xC0\xAF",          // overlong
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // UTF-16 surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xE2\x82",          // truncated
      "abc\xFF",           // byte never used in UTF-8
      "\xFF\xFE"
      "a",  // a UTF-16 byte-order mark
  };
  for (const char* b : bad)
    EXPECT_FALSE(DecodeUtf8Strict(b).has_value()) << b;
}

TEST(Unicode, EncodingRoundTripsAndReplacesLoneSurrogates) {
  // U+1F600 takes two UTF-16 units, so the round trip also covers surrogate pairs.
  const std::u16string text = u"A\u00E9\u0416\U0001F600z";
  EXPECT_EQ(DecodeUtf8Strict(EncodeUtf8(text)), text);
  EXPECT_EQ(EncodeUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Unicode, IntToTextCoversTheWholeRange) {
  EXPECT_EQ(IntToText(0), u"0");
  EXPECT_EQ(IntToText(100), u"100");
  EXPECT_EQ(IntToText(-1), u"-1");
  EXPECT_EQ(IntToText(-2147483648LL), u"-2147483648");
  EXPECT_EQ(IntToText(49201), u"49201");
}

TEST(Error, CarriesTheUserVisibleMessage) {
  const Error e(u"Out of system resources");
  EXPECT_EQ(e.Message(), u"Out of system resources");
  EXPECT_STREQ(e.what(), "Out of system resources");
}

}  // namespace
}  // namespace quilvex
