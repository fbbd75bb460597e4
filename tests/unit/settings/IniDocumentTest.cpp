// Reading and writing rules of the settings file's INI text.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "base/Error.h"
#include "base/Unicode.h"
#include "settings/IniDocument.h"

namespace quilvex {
namespace {

// Pins how IniDocument turns settings bytes into values and back, working on strings in memory
// without a file. The reading half loads raw bytes with LoadBytes and asks ReadValue for a section
// and key, one table row per rule, then covers refused encodings, name folding and the typed reads
// with their defaults. The writing half edits a document through WriteString and WriteInteger and
// compares the whole ToBytes output, so section order, spelling and blank lines count as much as
// the values. Each test builds its own documents, so their order does not matter.
struct ReadCase {
  const char* what;
  std::string bytes;
  const char16_t* section;
  const char16_t* key;
  std::optional<std::u16string> expected;  // none: the caller's default
};

// Shown by name when a case fails.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.what;
}

// The explicit length keeps embedded NULs, where the plain std::string constructor would stop at
// the first one. The count must match the literal: "[S]\r\nA=ab\0cd\r\n" is 14 bytes, the closing
// NUL not counted.
std::string Bytes(const char* s, size_t n) {
  return std::string(s, n);
}

class IniReading : public ::testing::TestWithParam<ReadCase> {};

// Comparing optionals keeps "Text=" (an empty string) apart from a missing key (nullopt), which a
// read with a default could blur.
TEST_P(IniReading, FindsTheValue) {
  const ReadCase& c = GetParam();
  IniDocument doc;
  doc.LoadBytes(c.bytes);
  EXPECT_EQ(doc.ReadValue(c.section, c.key), c.expected) << c.what;
}

// A hex escape swallows the hex digits that follow it, so a literal is split where text such as
// "abc" or "A=1" comes right after one; joining the halves would change the bytes. For duplicates
// the last line with the name decides, even a bare one: "Text=a" followed by "Text" reads as no
// value.
const ReadCase kReadCases[] = {
    {"blanks around the value are lost", "[S]\r\nText=  abc  \r\n", u"S", u"Text", u"abc"},
    {"blanks around the equals sign", "[S]\r\n  Text \t=\t abc\r\n", u"S", u"Text", u"abc"},
    {"controls below U+0020 count as blanks",
     "[S]\r\nText=\x01\x1F"
     "abc\x07\r\n",
     u"S", u"Text", u"abc"},
    {"a value of blanks alone is empty", "[S]\r\nText=   \r\n", u"S", u"Text", u""},
    {"an empty value is a value", "[S]\r\nText=\r\n", u"S", u"Text", u""},
    {"quotes are kept", "[S]\r\nText=\"abc\"\r\n", u"S", u"Text", u"\"abc\""},
    {"single quotes are kept", "[S]\r\nText='a'\r\n", u"S", u"Text", u"'a'"},
    {"nothing is unescaped", "[S]\r\nText=a{\\n}b\\t\r\n", u"S", u"Text", u"a{\\n}b\\t"},
    {"equals signs after the first belong to the value", "[S]\r\nText=a=b\r\n", u"S", u"Text",
     u"a=b"},
    {"the name ends at the first equals sign", "[S]\r\na=b=c\r\n", u"S", u"a=b", std::nullopt},
    {"names of other case: section", "[settings]\r\nmethod=1\r\n", u"Settings", u"Method", u"1"},
    {"names of other case: key", "[SETTINGS]\r\nMETHOD=1\r\n", u"settings", u"mEtHoD", u"1"},
    {"the last of duplicate keys counts", "[S]\r\nText=first\r\ntext=second\r\n", u"S", u"Text",
     u"second"},
    {"a repeated header continues the section", "[S]\r\nA=1\r\n[T]\r\nB=2\r\n[s]\r\nC=3\r\n", u"S",
     u"C", u"3"},
    {"a repeated header keeps the first lines", "[S]\r\nA=1\r\n[T]\r\n[s]\r\nC=3\r\n", u"S", u"A",
     u"1"},
    {"a later duplicate in a repeated header wins", "[S]\r\nA=1\r\n[T]\r\n[S]\r\nA=2\r\n", u"S",
     u"A", u"2"},
    {"blanks inside the brackets", "[  S \t]\r\nA=1\r\n", u"S", u"A", u"1"},
    {"blanks inside a section name stay", "[String 1]\r\nA=1\r\n", u"String 1", u"A", u"1"},
    {"a comment is skipped", "[S]\r\n;Text=a\r\n", u"S", u"Text", std::nullopt},
    {"an indented comment is skipped", "[S]\r\n   ; Text=a\r\n", u"S", u"; Text", std::nullopt},
    {"a hash is no comment", "[S]\r\n#Text=a\r\n", u"S", u"#Text", u"a"},
    {"a bare line gives the default", "[S]\r\nText\r\n", u"S", u"Text", std::nullopt},
    {"a bare line after an entry hides it", "[S]\r\nText=a\r\nText\r\n", u"S", u"Text",
     std::nullopt},
    {"an entry after a bare line counts", "[S]\r\nText\r\nText=b\r\n", u"S", u"Text", u"b"},
    {"lines before the first header are dropped", "Text=a\r\n[S]\r\n", u"S", u"Text", std::nullopt},
    {"a missing key", "[S]\r\nA=1\r\n", u"S", u"B", std::nullopt},
    {"a missing section", "[S]\r\nA=1\r\n", u"T", u"A", std::nullopt},
    {"a header line needs both brackets", "[S\r\nA=1\r\n", u"S", u"A", std::nullopt},
    {"an unclosed header is a line of the section", "[S]\r\n[T\r\n", u"S", u"[T", std::nullopt},
    {"a header with equals sign is a header", "[a=b]\r\nA=1\r\n", u"a=b", u"A", u"1"},
    {"with a byte-order mark", "\xEF\xBB\xBF[S]\r\nA=1\r\n", u"S", u"A", u"1"},
    {"LF line ends", "[S]\nA=1\nB=2\n", u"S", u"B", u"2"},
    {"CR line ends", "[S]\rA=1\rB=2\r", u"S", u"B", u"2"},
    {"mixed line ends", "[S]\r\rA=1\n\r\nB=2", u"S", u"B", u"2"},
    {"LF CR is two line ends", "[S]\n\rA=1", u"S", u"A", u"1"},
    {"no line end at the end of the file", "[S]\r\nA=1", u"S", u"A", u"1"},
    {"a NUL ends the text", Bytes("[S]\r\nA=1\r\n\0B=2\r\n", 16), u"S", u"B", std::nullopt},
    {"a NUL inside a value cuts it", Bytes("[S]\r\nA=ab\0cd\r\n", 14), u"S", u"A", u"ab"},
    {"UTF-8 text", "[S]\r\nText=\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\r\n", u"S", u"Text",
     u"\u00E4\u20AC\U0001F600"},
    {"the byte-order mark only at the start", "[S]\r\nA=\xEF\xBB\xBFx\r\n", u"S", u"A", u"\uFEFFx"},
    // A U+FEFF at the start of a line counts as nothing: a second mark before the first header.
    {"a second mark before the first header", "\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nA=1\r\n", u"S", u"A",
     u"1"},
    {"marks and blanks before a later header", "[T]\r\n \xEF\xBB\xBF\t\xEF\xBB\xBF[S]\r\nA=1\r\n",
     u"S", u"A", u"1"},
    {"a mark before a key",
     "[S]\r\n\xEF\xBB\xBF"
     "A=1\r\n",
     u"S", u"A", u"1"},
    {"a mark inside a header name stays", "[\xEF\xBB\xBFS]\r\nA=1\r\n", u"\uFEFFS", u"A", u"1"},
};

// Without a name generator the cases are numbered from 0 in table order, so a new row in the
// middle shifts the later ones. The descriptions hold blanks and could not serve as gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, IniReading, ::testing::ValuesIn(kReadCases));

TEST(IniReadingFailure, RefusesWhatIsNotUtf8) {
  // The third entry is valid UTF-8 up to its last byte, since the NULs of UTF-16 are legal
  // characters; only the trailing E4, a lead byte with nothing after it, gets it refused. The last
  // entry shows that the check runs over all bytes, although reading values ends at the NUL.
  const std::string bad[] = {
      Bytes("\xFF\xFE[\0S\0]\0\r\0\n\0", 12),  // UTF-16 LE with its mark
      Bytes("\xFE\xFF\0[\0S\0]", 8),           // UTF-16 BE with its mark
      Bytes("[\0S\0]\0", 6) + "\xE4",          // UTF-16 without mark, a byte above 127
      "[S]\r\nText=caf\xE9\r\n",               // a legacy code page
      "[S]\r\nText=\xC0\xAF\r\n",              // an overlong form
      "[S]\r\nText=\xED\xA0\x80\r\n",          // a surrogate
      "[S]\r\nText=\xE2\x82",                  // cut off at the end
      Bytes("[S]\r\n\0\xFF", 7),               // after a NUL still checked
  };
  for (const std::string& bytes : bad) {
    IniDocument doc;
    try {
      doc.LoadBytes(bytes);
      // Reached only when LoadBytes did not throw. The failure is not fatal, so the remaining
      // inputs are still tried.
      ADD_FAILURE() << "accepted: " << ::testing::PrintToString(bytes);
    } catch (const Error& e) {
      EXPECT_EQ(e.Message(),
                u"No mapping for the Unicode character exists in the target multi-byte code page");
    }
  }
}

// With the default mapping only ASCII letters fold, so the header with capital U+00C4 is found by
// that exact letter and not by U+00E4.
TEST(IniReading, UsesTheGivenCaseMapping) {
  const std::string bytes = "[\xC3\x84rger]\r\n\xC3\xA4=1\r\n";  // [Ärger] ä=1
  IniDocument ascii;
  ascii.LoadBytes(bytes);
  EXPECT_EQ(ascii.ReadValue(u"\u00C4rger", u"\u00E4"), u"1");
  EXPECT_EQ(ascii.ReadValue(u"\u00E4rger", u"\u00C4"), std::nullopt);

  // The mapping must apply to the names in the file as well as to those asked for: the header and
  // the lookup both become U+00C4 followed by "RGER", and the key U+00E4 meets the lookup U+00C4.
  IniDocument folded([](std::u16string_view s) {
    std::u16string out = AsciiUpperCase(s);
    for (char16_t& c : out)
      if (c == u'\u00E4')
        c = u'\u00C4';
    return out;
  });
  folded.LoadBytes(bytes);
  EXPECT_EQ(folded.ReadValue(u"\u00E4RGER", u"\u00C4"), u"1");
}

// The empty value of E splits the two reads: as a string it is a value and beats the default, as
// an integer it cannot be parsed and gives 7. The bare line B gives the default.
TEST(IniReading, ReadStringAndIntegerFallBack) {
  IniDocument doc;
  doc.LoadBytes("[S]\r\nA=abc\r\nB\r\nN=12\r\nE=\r\n");
  EXPECT_EQ(doc.ReadString(u"S", u"A", u"d"), u"abc");
  EXPECT_EQ(doc.ReadString(u"S", u"B", u"d"), u"d");
  EXPECT_EQ(doc.ReadString(u"S", u"E", u"d"), u"");
  EXPECT_EQ(doc.ReadInteger(u"S", u"N", 7), 12);
  EXPECT_EQ(doc.ReadInteger(u"S", u"A", 7), 7);
  EXPECT_EQ(doc.ReadInteger(u"S", u"E", 7), 7);
  EXPECT_EQ(doc.ReadInteger(u"S", u"X", 7), 7);
  EXPECT_EQ(doc.ReadInteger(u"T", u"N", 7), 7);
}

// Builds the expected output: the mark first, then each line with CR LF. An empty string stands
// for the blank line that closes a section, so each list ends with one.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string out = "\xEF\xBB\xBF";
  for (const char* l : lines)
    out += std::string(l) + "\r\n";
  return out;
}

TEST(IniWriting, EmptyDocumentIsTheMarkAlone) {
  EXPECT_EQ(IniDocument().ToBytes(), "\xEF\xBB\xBF");
}

// "m" is written after section A exists, yet lands under [B], because "b" finds the section made
// first. The header keeps the spelling of that first write.
TEST(IniWriting, NewSectionsAndKeysInTheOrderWritten) {
  IniDocument doc;
  doc.WriteInteger(u"B", u"n", -5);
  doc.WriteString(u"A", u"x", u"1");
  doc.WriteString(u"b", u"m", u"\u00E4");  // the same section, found by its folded name
  EXPECT_EQ(doc.ToBytes(), Crlf({"[B]", "n=-5", "m=\xC3\xA4", "", "[A]", "x=1", ""}));
}

// Of the two matching lines only the later one, which is the one a read returns, takes the new
// value; "TEXT=first" stays. The blanks around "tExt = second" go, and a key not found is appended
// at the end of its section.
TEST(IniWriting, ReplacesTheLastLineInPlaceKeepingItsSpelling) {
  IniDocument doc;
  doc.LoadBytes("[s]\r\nTEXT=first\r\nother=1\r\n  tExt = second  \r\nlast=2\r\n");
  doc.WriteString(u"S", u"Text", u"new");
  doc.WriteString(u"S", u"Added", u"v");
  EXPECT_EQ(doc.ToBytes(),
            Crlf({"[s]", "TEXT=first", "other=1", "tExt=new", "last=2", "Added=v", ""}));
}

// The bare "text" is the last line of that name, so it takes the value in its own spelling.
// Writing to "Text=a" instead would leave the bare line hiding the new value. The unrelated "foo
// bar" passes through unchanged.
TEST(IniWriting, ABareLineBecomesAnEntry) {
  IniDocument doc;
  doc.LoadBytes("[S]\r\nText=a\r\ntext\r\nfoo bar\r\n");
  doc.WriteString(u"S", u"TEXT", u"b");
  EXPECT_EQ(doc.ToBytes(), Crlf({"[S]", "Text=a", "text=b", "foo bar", ""}));
  EXPECT_EQ(doc.ReadValue(u"S", u"Text"), u"b");
}

// Four headers make three sections, as [one] folds into [One] and its c=3 moves up behind a=1. A
// section without keys still keeps its header.
TEST(IniWriting, DropsCommentsBlanksAndStrayLinesAndMergesHeaders) {
  IniDocument doc;
  doc.LoadBytes("stray=1\n; comment\n[ One ]\n a = 1 \n\n\n[Two]\n;x\nb=2\n[one]\nc=3\n[Empty]\n");
  EXPECT_EQ(doc.SectionCount(), 3u);
  EXPECT_EQ(doc.ToBytes(), Crlf({"[One]", "a=1", "c=3", "", "[Two]", "b=2", "", "[Empty]", ""}));
}

// The text has no blanks at its ends, since a read would trim them; the equals sign, quotes and
// euro sign inside must survive. Comparing the bytes as well shows that a second load and write
// changes nothing.
TEST(IniWriting, WrittenBytesReadBackTheSame) {
  IniDocument doc;
  doc.WriteString(u"S", u"Text", u"x=y \"q\" \u20AC");
  doc.WriteInteger(u"S", u"N", 65535);
  IniDocument again;
  again.LoadBytes(doc.ToBytes());
  EXPECT_EQ(again.ToBytes(), doc.ToBytes());
  EXPECT_EQ(again.ReadValue(u"S", u"Text"), u"x=y \"q\" \u20AC");
  EXPECT_EQ(again.ReadInteger(u"S", u"N", 0), 65535);
}

}  // namespace
}  // namespace quilvex
