/*
 * Pins the byte format of the constants stream from both ends, the reader ReadConstantsStream and
 * the writer WriteConstantsStream. The first test compares the embedded binary with the header
 * copy and with a literal list of names and texts, so a change to one of the three fails here. The
 * others build streams by hand from Head and Text16, or pass a ConstantsStream through the writer
 * and back. Both directions report input they cannot handle by throwing Error.
 */
#include "i18n/ConstantsStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/Error.h"
#include "base/Unicode.h"
#include "i18n/BuiltInConstantsStream.h"
#include "i18n/ConstantNames.h"

namespace quilvex {
namespace {

// Binary mode keeps CR LF and control bytes as they are on disk. A file that cannot be opened
// yields an empty string rather than an error, so the caller has to check for that.
std::string ReadBinary(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ConstantsStream, TheEmbeddedBytesHoldTheBuiltInTexts) {
  // The file the resource compiler embeds as DKLANG_CONSTS, and the header host programs use.
  const std::string bytes = ReadBinary(QUILVEX_CONSTS_BIN);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes, BuiltInConstantsStream());

  // The fixed head: version 3, flag 1, count 20 (little-endian).
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x03\x01\x14\x00\x00\x00", 6));

  const ConstantsStream stream = ReadConstantsStream(bytes);
  EXPECT_EQ(stream.version, 3);
  EXPECT_EQ(stream.flag, 1);
  const std::vector<NamedText> expected = {
      {u"Sconfclear", u"Clear entered data?"},
      {u"Sconfload", u"Load the latest saved copy?"},
      {u"Selevtext",
       u"Windows does not let TQ Quilvex type into it. The text is on the clipboard: press Ctrl+V "
       u"there to paste it."},
      {u"Selevtitle", u"The program in front runs as administrator"},
      {u"Serclear", u"An error occurred while data cleaning"},
      {u"Shkaltgr", u"Takes the character %s of the %s keyboard layout"},
      {u"Shkbare", u"Takes this key from every program"},
      {u"Shkbusy", u"Used by another program"},
      {u"Shkdup", u"Same hotkey as String %d"},
      {u"Shkwin", u"Reserved by Windows"},
      {u"Shotkey", u"Hotkey"},
      {u"Spinfo1",
       u"A program to quickly insert predefined text strings (max %d lines) to the clipboard and "
       u"to the active input field of various programs using global hotkeys."},
      {u"Spinfo2",
       u"If you insert into the active input box does not work, try changing the settings of the "
       u"program method of insertion."},
      {u"Spinfo3",
       u"You must specify the text strings and keyboard shortcuts for inserting them in the "
       u"parameters \"TQ Quilvex\"."},
      {u"Spinfo4", u"File with program settings"},
      {u"Ssavchan", u"Save changes?"},
      {u"Sstring", u"String"},
      {u"Sunsaved", u"Unsaved snippets"},
      {u"Swinchtext",
       u"The text was not typed anywhere. It is on the clipboard: press Ctrl+V in the window "
       u"where you want it."},
      {u"Swinchtitle", u"Another window came to the front before the text was delivered"},
  };
  EXPECT_EQ(stream.entries, expected);  // also: in ascending order of name
  // The loop below indexes both lists with one counter, so a size mismatch must end the test here.
  ASSERT_EQ(stream.entries.size(), kConstantNames.size());
  for (size_t i = 0; i < kConstantNames.size(); ++i)
    EXPECT_EQ(stream.entries[i].name, kConstantNames[i]);
}

TEST(ConstantsStream, WriterSortsByOrdinalNameAndReaderRoundTrips) {
  ConstantsStream in;
  // The order is by code unit, not by alphabet: Z (0x5A) comes before a (0x61). The emoji takes
  // two UTF-16 units, and c has an empty text, which must survive as an entry of its own.
  in.entries = {
      {u"b", u"second"}, {u"Z", u"upper case sorts first"}, {u"a", u"😀\r\n"}, {u"c", u""}};
  const ConstantsStream back = ReadConstantsStream(WriteConstantsStream(in));
  const std::vector<NamedText> expected = {
      {u"Z", u"upper case sorts first"}, {u"a", u"😀\r\n"}, {u"b", u"second"}, {u"c", u""}};
  EXPECT_EQ(back.entries, expected);
}

// Head(1) gives 03 01 01 00 00 00. The cast to unsigned turns -1 into FF FF FF FF before the
// shifts.
std::string Head(int count, char version = 3) {
  std::string s{version, 1};
  for (int i = 0; i < 4; ++i)
    s.push_back(static_cast<char>((static_cast<unsigned>(count) >> (8 * i)) & 0xFF));
  return s;
}

// Length first, counted in UTF-16 units and not in bytes, then the units with the low byte first:
// u"x" becomes 01 00 78 00.
std::string Text16(std::u16string_view s) {
  std::string out{static_cast<char>(s.size() & 0xFF), static_cast<char>(s.size() >> 8)};
  for (char16_t c : s) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

TEST(ConstantsStream, MalformedStreamsAreRefused) {
  const std::string entry = Text16(u"Sstring") + Text16(u"String");
  // Strings with zero bytes are given a length, as a plain literal would end at the first zero. In
  // "name cut short", substr(0, 5) keeps the length 7 but only one and a half of the seven
  // characters.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"version only", "\x03"},
      {"no count", std::string("\x03\x01\x0A\x00", 4)},
      {"other version", Head(1, 2) + entry},
      {"negative count", Head(-1) + entry},
      {"count beyond the bytes", Head(0x7FFFFFFF) + entry},
      {"one entry short", Head(2) + entry},
      {"name cut short", Head(1) + entry.substr(0, 5)},
      {"text length cut short", Head(1) + Text16(u"Sstring") + "\x06"},
      {"odd byte in a text", Head(1) + Text16(u"Sstring") + std::string("\x01\x00\x41", 3)},
      {"bytes after the last entry", Head(1) + entry + "x"},
      {"name twice, other case", Head(2) + entry + Text16(u"SSTRING") + Text16(u"x")},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    EXPECT_THROW(ReadConstantsStream(bytes), Error);
  }
  // The smallest valid streams.
  EXPECT_TRUE(ReadConstantsStream(Head(0)).entries.empty());
  EXPECT_EQ(ReadConstantsStream(Head(1) + entry).entries.at(0).text, u"String");
}

TEST(ConstantsStream, FlagIsKeptAsRead) {
  std::string bytes = Head(0);
  // Byte 1 is the flag. The round trip shows that the writer takes it from the struct instead of
  // writing a fixed 1.
  bytes[1] = 0;
  EXPECT_EQ(ReadConstantsStream(bytes).flag, 0);
  EXPECT_EQ(WriteConstantsStream(ReadConstantsStream(bytes)), bytes);
}

TEST(ConstantsStream, OverlongTextCannotBeWritten) {
  ConstantsStream s;
  // The length field has 16 bits: 0x10000 units would wrap to 0, so the writer must throw, while
  // 0xFFFF is the longest text that fits.
  s.entries = {{u"Long", std::u16string(0x10000, u'x')}};
  EXPECT_THROW(WriteConstantsStream(s), Error);
  s.entries = {{u"Long", std::u16string(0xFFFF, u'x')}};
  EXPECT_EQ(ReadConstantsStream(WriteConstantsStream(s)).entries.at(0).text.size(), 0xFFFFu);
}

}  // namespace
}  // namespace quilvex
