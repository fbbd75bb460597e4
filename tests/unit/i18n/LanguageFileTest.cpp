/*
 * Tests the reader and writer of translation files: parameter lines at the top, then [Form1] with
 * numbered property texts and [$CONSTANTS] with named ones. ParseCase rows drive ParseLanguageFile
 * through accepted and rejected content, and the accepted rows also go through ReadLanguageId,
 * which must agree on the LANGID. Further tests cover byte encodings, the head-only read used for
 * registration, value escapes, and a round trip through WriteLanguageFile. A bad entry in a known
 * section is either skipped or raises Error with a line number, while an unusable LANGID just
 * gives 0.
 */
#include "i18n/LanguageFile.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/Error.h"
#include "base/Unicode.h"

namespace quilvex {
namespace {

// Lets the tables below write line ends as a plain \n. Use it on text without CR LF, since an
// existing \r\n would become \r\r\n.
std::string Crlf(std::string_view lines) {
  std::string out;
  for (char c : lines) {
    if (c == '\n')
      out += "\r\n";
    else
      out.push_back(c);
  }
  return out;
}

std::u16string Rejection(int line, std::u16string_view reason) {
  return u"Loading translations failed.\r\nLine " + IntToText(line) + u": " +
         std::u16string(reason);
}

// A row with error set expects a rejection, and its other expectations are then not looked at. A
// langId of 0 stands for a file that names no usable language.
struct ParseCase {
  const char* what;
  std::string bytes;
  std::int32_t langId = 0;
  std::map<int, std::u16string> properties = {};
  std::vector<NamedText> constants = {};
  std::optional<std::u16string> error = std::nullopt;
};

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, ReadsOrRejects) {
  const ParseCase& c = GetParam();
  if (c.error) {
    try {
      ParseLanguageFile(c.bytes);
      // FAIL records the failure and returns. Without it a file accepted by mistake would pass
      // unnoticed.
      FAIL() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(EncodeUtf8(e.Message()), EncodeUtf8(*c.error));
    }
    // The parser throws for these bytes, so the content checks below cannot apply to them.
    return;
  }
  const LanguageFileContent content = ParseLanguageFile(c.bytes);
  // The constants are a vector, so their comparison also fixes the order of the file. The
  // properties are a map keyed by number, which is why 00000035 and 35 are one ID.
  EXPECT_EQ(content.langId, c.langId);
  EXPECT_EQ(content.properties, c.properties);
  EXPECT_EQ(content.constants, c.constants);
  // Registration reads the same LANGID from the parameter lines alone.
  EXPECT_EQ(ReadLanguageId(c.bytes), c.langId);
}

// 4294968345 is 2^32 + 1049, so a reader that cut it to 32 bits would report 1049 instead of 0. A
// property ID must be plain digits and fit an int: -1, +5, 3.0 and 99999999999 are dropped without
// an error, while 00000077 is read as 77. Constant names are treated more strictly, and an invalid
// or repeated one rejects the whole file. "[Form1" lacks its bracket and has no =, so it is
// skipped, and the LANGID=5 after it still counts as a parameter.
INSTANTIATE_TEST_SUITE_P(
    LanguageFile, ParseTable,
    testing::Values(
        ParseCase{
            "valid",
            Crlf("\xEF\xBB\xBF; Russian\n"
                 "LANGID=1049\n"
                 "SourceLANGID=1033\n"
                 "Author=Someone\n"
                 "\n"
                 "[Form1]\n"
                 "00000001=TQ Quilvex\n"
                 "00000035=\xD0\xA1\xD0\xBE\xD1\x85\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x82\xD1"
                 "\x8C\n"
                 "00000039=A\\nB\n"
                 "[$CONSTANTS]\n"
                 "Sstring=\xD0\xA1\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0\n"
                 "Shotkey=Key\n"),
            1049,
            {{1, u"TQ Quilvex"}, {35, u"Сохранить"}, {39, u"A\r\nB"}},
            {{u"Sstring", u"Строка"}, {u"Shotkey", u"Key"}}},
        ParseCase{"LANGID missing", Crlf("Author=x\n[Form1]\n35=Save\n"), 0, {{35, u"Save"}}},
        ParseCase{"LANGID 0", Crlf("LANGID=0\n"), 0},
        ParseCase{"LANGID not a number", Crlf("LANGID=Russian\n"), 0},
        ParseCase{"LANGID with trailing letters", Crlf("LANGID=1049x\n"), 0},
        ParseCase{"LANGID hexadecimal", Crlf("LANGID=0x419\n"), 0},
        ParseCase{"LANGID empty", Crlf("LANGID=\n"), 0},
        ParseCase{"LANGID beyond 32 bits", Crlf("LANGID=4294968345\n"), 0},
        ParseCase{"LANGID 1033", Crlf("LANGID=1033\n"), 1033},
        ParseCase{"LANGID missing from the table", Crlf("LANGID=12345\n"), 12345},
        ParseCase{"LANGID name in any case, blanks around", Crlf("  langid =  1031 \n"), 1031},
        ParseCase{"first LANGID counts", Crlf("LANGID=1049\nLANGID=1031\n"), 1049},
        ParseCase{"LANGID inside a section is no parameter", Crlf("[Form1]\nLANGID=1049\n"), 0},
        ParseCase{"section names without regard to case, other sections ignored",
                  Crlf("LANGID=1031\n[form1]\n3=Methode\n[Form2]\n3=other\n1bad=x\n"
                       "[$constants]\nSSTRING=Zeile\n"),
                  1031,
                  {{3, u"Methode"}},
                  {{u"SSTRING", u"Zeile"}}},
        ParseCase{"non-numeric and unknown IDs in Form1",
                  Crlf("[Form1]\nCaption=x\n-1=x\n+5=x\n3.0=x\n99999999999=x\n00000077=seven\n"),
                  0,
                  {{77, u"seven"}}},
        ParseCase{"lines without = and comment lines are skipped",
                  Crlf("LANGID=1049\n[Form1]\njust text\n;35=commented\n  ; 36=also\n35=Save\n"
                       "[$CONSTANTS]\nSstring\n"),
                  1049,
                  {{35, u"Save"}}},
        ParseCase{"values and names are trimmed, = inside a value kept",
                  Crlf("[Form1]\n\t 00000035 =  a = b  \t\n[$CONSTANTS]\n Sstring =\n"),
                  0,
                  {{35, u"a = b"}},
                  {{u"Sstring", u""}}},
        ParseCase{"unused constant names are accepted",
                  Crlf("[$CONSTANTS]\nSomethingElse=1\n_x9=2\n"),
                  0,
                  {},
                  {{u"SomethingElse", u"1"}, {u"_x9", u"2"}}},
        ParseCase{"duplicate constant name, any case, line counts comments and blanks",
                  Crlf("; c\nLANGID=1049\n\n[$CONSTANTS]\nSstring=A\nsSTRING=B\n"),
                  0,
                  {},
                  {},
                  Rejection(5, u"Duplicate constant name (\"sSTRING\")")},
        ParseCase{"duplicate constant name across repeated sections",
                  Crlf("[$CONSTANTS]\nShotkey=A\n[Form1]\n[$CONSTANTS]\nShotkey=B\n"),
                  0,
                  {},
                  {},
                  Rejection(4, u"Duplicate constant name (\"Shotkey\")")},
        ParseCase{"constant name starting with a digit",
                  Crlf("[$CONSTANTS]\n1abc=x\n"),
                  0,
                  {},
                  {},
                  Rejection(1, u"Invalid constant name (\"1abc\")")},
        ParseCase{"constant name with a blank inside",
                  Crlf("LANGID=1\n[$CONSTANTS]\n\nS string = x\n"),
                  0,
                  {},
                  {},
                  Rejection(3, u"Invalid constant name (\"S string\")")},
        ParseCase{"empty constant name",
                  Crlf("[$CONSTANTS]\n=x\n"),
                  0,
                  {},
                  {},
                  Rejection(1, u"Invalid constant name (\"\")")},
        ParseCase{"constant name with a non-ASCII letter",
                  Crlf("[$CONSTANTS]\n\xD0\x9A=x\n"),
                  0,
                  {},
                  {},
                  Rejection(1, u"Invalid constant name (\"К\")")},
        ParseCase{"duplicate property ID, written differently",
                  Crlf("LANGID=1049\n[Form1]\n00000035=A\n36=B\n35=C\n"),
                  0,
                  {},
                  {},
                  Rejection(4, u"Duplicate property value translation ID (35)")},
        ParseCase{"lone CR and lone LF end lines too",
                  "LANGID=1031\r[Form1]\n35=A\r\n\r\n35=B",
                  0,
                  {},
                  {},
                  Rejection(4, u"Duplicate property value translation ID (35)")},
        ParseCase{"empty file", "", 0}, ParseCase{"mark alone", "\xEF\xBB\xBF", 0},
        ParseCase{"section header cut short is an entry line", Crlf("[Form1\nLANGID=5\n"), 5}),
    [](const testing::TestParamInfo<ParseCase>& info) {
      // Google Test accepts only letters, digits and underscores here and wants unique names, so
      // "LANGID 0" becomes LANGID_0. Two descriptions that differ only in punctuation would
      // collide. The cast keeps a negative char away from isalnum, where it would be undefined
      // behaviour.
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// One content in every encoding the reader accepts.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  // The byte order mark has to come first, since it is how the reader tells the two orders apart.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    // U+0421 has hi 0x04 and lo 0x21, so it is written 04 21 in big-endian and 21 04 in
    // little-endian order. A character beyond U+FFFF is two units, and each has its bytes ordered
    // on its own.
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

TEST(LanguageFileEncoding, EveryMarkAndNoMarkGiveTheSameContent) {
  // The Cyrillic letters take two bytes each in UTF-8, and the emoji is a surrogate pair in
  // UTF-16, so a decoder that coped only with ASCII or with single units would be caught.
  const std::u16string text =
      u"LANGID=1049\r\n[Form1]\r\n35=Сохранить 😀\r\n[$CONSTANTS]\r\nSstring=Строка\r\n";
  const std::vector<std::pair<const char*, std::string>> encodings = {
      {"UTF-8 with mark", "\xEF\xBB\xBF" + EncodeUtf8(text)},
      {"UTF-8 without mark", EncodeUtf8(text)},
      {"UTF-16LE", Utf16Bytes(text, false)},
      {"UTF-16BE", Utf16Bytes(text, true)},
  };
  for (const auto& [what, bytes] : encodings) {
    SCOPED_TRACE(what);
    const auto content = ParseLanguageFile(bytes);
    EXPECT_EQ(content.langId, 1049);
    EXPECT_EQ(content.properties.at(35), u"Сохранить 😀");
    ASSERT_EQ(content.constants.size(), 1u);
    EXPECT_EQ(content.constants[0].text, u"Строка");
  }
}

// One invalid byte decides for the whole file: F6 cannot occur in UTF-8, so the content is read as
// Windows-1252, where F6 is ö and 80 is €.
TEST(LanguageFileEncoding, InvalidUtf8WithoutMarkIsReadAsWindows1252) {
  // "Löschen €" in Windows-1252: not valid UTF-8.
  const auto content = ParseLanguageFile("LANGID=1031\r\n[Form1]\r\n36=L\xF6schen \x80\r\n");
  EXPECT_EQ(content.properties.at(36), u"Löschen €");
}

// The mark settles the encoding, so there is no fallback to Windows-1252. The byte F6, which gives
// ö without a mark, becomes a single U+FFFD here, and the file is still accepted.
TEST(LanguageFileEncoding, InvalidUtf8AfterTheMarkBecomesReplacementCharacters) {
  const auto content = ParseLanguageFile("\xEF\xBB\xBF[Form1]\r\n36=L\xF6schen\r\n");
  EXPECT_EQ(content.properties.at(36), u"L\uFFFDschen");
}

TEST(LanguageFileEncoding, Utf16WithAnOddByteCountCannotBeDecoded) {
  // Two bytes of mark, one whole unit and one byte left over. The length 5 is passed because the
  // literals contain zero bytes, at which a plain C string would end.
  for (const std::string& bytes : {std::string("\xFF\xFE"
                                               "L\0A",
                                               5),
                                   std::string("\xFE\xFF\0L\0", 5)}) {
    EXPECT_THROW(ParseLanguageFile(bytes), Error);
    EXPECT_THROW(ReadLanguageId(bytes), Error);
  }
}

// The result has three outcomes: a language, 0 when the parameters are settled without a usable
// one, and no value when more bytes are needed to tell.
TEST(LanguageFileRegistration, AHeadSettlesTheLanguageOnlyWithCompleteLines) {
  // The first bytes of a longer file: its last line may go on in the rest of the file.
  struct Case {
    const char* what;
    std::string head;
    std::optional<std::int32_t> langId;
  };
  // LANGID=1049 without a line break is undecided because the next byte could make it 10491. A
  // first LANGID of abc settles on 0, since later ones do not count. The cut UTF-8 character sits
  // in an unfinished line after LANGID and must not disturb it. The UTF-16 bytes spell "L=" and
  // "[]", each ended by CR LF, and the section line closes the parameters.
  const Case cases[] = {
      {"LANGID line complete", Crlf("; x\nLANGID=1049\n"), 1049},
      {"LANGID line cut", Crlf("; x\nLANGID=10"), std::nullopt},
      {"LANGID line without its line break yet", Crlf("LANGID=1049"), std::nullopt},
      {"section line complete, no LANGID", Crlf("Author=a\n[Form1]\n1=y"), 0},
      {"section line maybe cut (\"[Form1]x\" is no section)", Crlf("Author=a\n[Form1]"),
       std::nullopt},
      {"only parameters so far", Crlf("Author=a\nSourceLANGID=1033\n"), std::nullopt},
      {"first LANGID counts", Crlf("LANGID=abc\nLANGID=1049\n"), 0},
      {"cut inside a UTF-8 character", Crlf("Author=\xD0\x90\nLANGID=1031\nName=\xD0"), 1031},
      {"UTF-16LE", std::string("\xFF\xFEL\0=\0\r\0\n\0[\0]\0\r\0\n\0", 18), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Here false means that more of the file may follow; true below means that these bytes are all
    // there is.
    EXPECT_EQ(ReadLanguageIdFromHead(c.head, false), c.langId);
    // As a whole file every one of them is settled, the same way ReadLanguageId reads it.
    EXPECT_EQ(ReadLanguageIdFromHead(c.head, true), ReadLanguageId(c.head));
  }
}

TEST(LanguageFileRegistration, OnlyTheParameterLinesMatter) {
  // The registration lists a file by its parameters even when its sections would be rejected.
  const std::string bytes = Crlf("LANGID=1049\n[$CONSTANTS]\n1bad=x\nLANGID=1031\n");
  EXPECT_EQ(ReadLanguageId(bytes), 1049);
  EXPECT_THROW(ParseLanguageFile(bytes), Error);
}

TEST(LanguageFileEscapes, ResolvedInValues) {
  // A backslash with two decimal digits gives the character of that number, so \32 is a blank and
  // \07 the bell. Scanning goes from left to right: in \\n the two backslashes are used up first,
  // which leaves the n plain.
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"a\\nb", u"a\r\nb"},
      {u"a\\tb", u"a\tb"},
      {u"a\\\\b", u"a\\b"},
      {u"\\\\n", u"\\n"},      // an escaped backslash, then a plain n
      {u"\\32x\\32", u" x "},  // blanks that trimming would take
      {u"\\07", u"\a"},
      {u"\\3", u"\\3"},  // one digit: no escape
      {u"\\3a", u"\\3a"},
      {u"\\x\\N\\", u"\\x\\N\\"},  // other backslashes stand for themselves
      {u"C:\\Program Files", u"C:\\Program Files"},
  };
  for (const auto& [written, meant] : cases) {
    SCOPED_TRACE(EncodeUtf8(written));
    EXPECT_EQ(UnescapeValue(written), meant);
  }
  // Trimming comes before the escapes are resolved, so the blank written as \32 at the start of
  // the value survives.
  const auto content = ParseLanguageFile(
      "[Form1]\r\n39=One\\nTwo\\nThree\r\n[$CONSTANTS]\r\nSstring=\\32\\t\\\\\r\n");
  EXPECT_EQ(content.properties.at(39), u"One\r\nTwo\r\nThree");
  EXPECT_EQ(content.constants.at(0).text, u" \t\\");
}

TEST(LanguageFileWriter, WhatItWritesReadsBackTheSame) {
  // Several of these would change if written plainly: 41 would lose its outer blanks to trimming,
  // and in 45 the \12 and \n would be read as escapes. In 46 the lone LF and the lone CR cannot be
  // written as \n, because that reads back as CR LF.
  const std::map<int, std::u16string> properties = {{1, u"TQ Quilvex"},
                                                    {39, u"one\r\ntwo\r\nthree"},
                                                    {41, u"  leading and trailing  "},
                                                    {45, u"C:\\12\\n\\"},
                                                    {46, u"lone\nLF, lone\rCR, tab\t, bell\a"},
                                                    {47, u";[x]=y"},
                                                    {48, u""}};
  const std::vector<NamedText> constants = {{u"Sstring", u"Строка"}, {u"Spinfo1", u"max %d"}};
  const std::string bytes =
      WriteLanguageFile({u"comment"}, {{u"LANGID", u"1049"}}, properties, constants);
  ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF; comment\r\nLANGID=1049\r\n"));
  // IDs are padded to eight digits, and a CR LF inside a value is written as \n so that the entry
  // stays on one line.
  EXPECT_NE(bytes.find("\r\n00000039=one\\ntwo\\nthree\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);  // every line ends in CR LF

  const auto content = ParseLanguageFile(bytes);
  EXPECT_EQ(content.langId, 1049);
  EXPECT_EQ(content.properties, properties);
  EXPECT_EQ(content.constants, constants);
}

}  // namespace
}  // namespace quilvex
