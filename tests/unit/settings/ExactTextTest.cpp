// Slot texts with blanks at their ends: "Text" keeps what older copies and hand editors read, and
// "ExactText" beside it brings the whole text back, as long as the two agree.
#include <gtest/gtest.h>

#include <string>

#include "settings/SettingsFile.h"
#include "tests/support/MemoryFileSystem.h"

namespace quilvex {
namespace {

using test::MemoryFileSystem;

const std::u16string kPath = u"C:\\data\\quilvex.ini";

struct RoundTrip {
  const char* name;
  std::u16string text;
  const char* lines;  // the slot's section after the first save, between its header and the blank
};

const RoundTrip kRoundTrips[] = {
    {"TrailingBlank", u"Dear ", "Text=Dear \r\nHotkey=0\r\nExactText=\"Dear \"\r\n"},
    {"LeadingTab", u"\tpassword", "Text=\tpassword\r\nHotkey=0\r\nExactText=\"\tpassword\"\r\n"},
    {"BlanksAtBothEnds", u"  both  ", "Text=  both  \r\nHotkey=0\r\nExactText=\"  both  \"\r\n"},
    {"BlanksAlone", u"   ", "Text=   \r\nHotkey=0\r\nExactText=\"   \"\r\n"},
    {"ATabAlone", u"\t", "Text=\t\r\nHotkey=0\r\nExactText=\"\t\"\r\n"},
    {"QuotesInside", u" \"quoted\" ",
     "Text= \"quoted\" \r\nHotkey=0\r\nExactText=\" \"quoted\" \"\r\n"},
    // No blank at an end: "Text" alone, as files were always written.
    {"BlanksInsideOnly", u"a \t b", "Text=a \t b\r\nHotkey=0\r\n"},
    {"Quoted", u"\"q\"", "Text=\"q\"\r\nHotkey=0\r\n"},
    {"Empty", u"", "Text=\r\nHotkey=0\r\n"},
};

class ExactTextRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ExactTextRoundTrip, ComesBackAfterASaveAndALoad) {
  const RoundTrip& c = GetParam();
  MemoryFileSystem fs;
  Settings value;
  value.Slot(1).text = c.text;
  SettingsFile(fs, kPath).Save(value);

  const std::string& bytes = fs.files.at(kPath);
  EXPECT_NE(bytes.find("[String1]\r\n" + std::string(c.lines) + "\r\n[String2]"), std::string::npos)
      << bytes.substr(0, 120);
  EXPECT_EQ(SettingsFile(fs, kPath).Load(1033).Slot(1).text, c.text);

  // By the plain reading rules (an older copy, another program) "Text" says what it always did.
  IniDocument plain;
  plain.LoadBytes(bytes);
  EXPECT_EQ(plain.ReadString(u"String1", u"Text", u"(none)"), Trim(c.text));
}

INSTANTIATE_TEST_SUITE_P(Texts, ExactTextRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

struct HandEdit {
  const char* name;
  const char* section;  // the slot's lines as a person or another program left them
  std::u16string text;  // what a load gives
};

const HandEdit kHandEdits[] = {
    {"Agreeing", "Text=Dear\nExactText=\"Dear \"\n", u"Dear "},
    {"TextChangedByHand", "Text=Dearest\nExactText=\"Dear \"\n", u"Dearest"},
    {"TextEmptiedByHand", "Text=\nExactText=\"Dear \"\n", u""},
    {"BlanksAloneAgree", "Text=\nExactText=\"  \"\n", u"  "},
    {"NoTextLine", "ExactText=\"Dear \"\n", u""},
    {"TextAsABareLine", "Text\nExactText=\" \"\n", u""},
    {"ExactFormWithoutQuotes", "Text=Dear\nExactText=Dear \n", u"Dear"},
    {"ExactFormWithOneQuote", "Text=Dear\nExactText=\"Dear \n", u"Dear"},
    {"ExactFormFirstAndInOtherCase", "exacttext=\" x\"\ntext=x\n", u" x"},
    {"TheLastExactFormCounts", "Text=x\nExactText=\"x \"\nExactText=\" x\"\n", u" x"},
};

class ExactTextHandEdit : public ::testing::TestWithParam<HandEdit> {};

TEST_P(ExactTextHandEdit, TextWinsWhereTheyDisagree) {
  const HandEdit& c = GetParam();
  MemoryFileSystem fs;
  fs.files[kPath] = std::string("[String1]\n") + c.section;
  EXPECT_EQ(SettingsFile(fs, kPath).Load(1033).Slot(1).text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Files, ExactTextHandEdit, ::testing::ValuesIn(kHandEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// A text saved without blanks at its ends takes the exact form away: left there, it would agree
// with the new "Text" and bring the old blanks back.
TEST(ExactText, ASaveWithoutBlanksRemovesTheExactForm) {
  MemoryFileSystem fs;
  fs.files[kPath] = "[String1]\r\nText=Dear\r\nExactText=\"Dear \"\r\nExactText=\"Dear  \"\r\n";
  Settings value;
  value.Slot(1).text = u"Dear";
  SettingsFile file(fs, kPath);
  file.Save(value);
  EXPECT_EQ(fs.files.at(kPath).find("ExactText"), std::string::npos);
  EXPECT_EQ(file.Load(1033).Slot(1).text, u"Dear");
}

}  // namespace
}  // namespace quilvex
