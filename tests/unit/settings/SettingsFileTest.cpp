// The four settings operations against an in-memory file system and a fake settings window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Error.h"
#include "settings/SettingsFile.h"
#include "tests/unit/settings/Fakes.h"

namespace quilvex {
namespace {

using testing::FakeSettingsHost;
using testing::MemoryFileSystem;

const std::u16string kPath = u"C:\\Users\\u\\AppData\\Roaming\\TQ Quilvex\\quilvex.ini";

std::string Lines(const std::vector<std::string>& lines) {
  std::string out = "\xEF\xBB\xBF";
  for (const std::string& l : lines)
    out += l + "\r\n";
  return out;
}

// The slot sections from `first` to 100 as a file written from scratch holds them.
std::vector<std::string> EmptySlotSections(int first) {
  std::vector<std::string> out;
  for (int n = first; n <= 100; ++n) {
    out.insert(out.end(), {"[String" + std::to_string(n) + "]", "Text=", "Hotkey=0", ""});
  }
  return out;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  MemoryFileSystem fs;
  FakeSettingsHost host;
  SettingsFile file{fs, kPath};

  void Put(const std::string& bytes) { fs.files[kPath] = bytes; }
  const std::string& OnDisk() { return fs.files.at(kPath); }
  void FillRows() {
    for (int n = 1; n <= 100; ++n) {
      host.text[n] = u"old " + IntToText(n);
      host.hotKey[n] = static_cast<ShortCut>(n);
    }
  }
};

TEST_F(SettingsFileTest, SavingWithoutAFileWritesTheFullLayout) {
  host.language = 1033;
  file.SaveSettings(host);

  std::vector<std::string> lines = {"[Settings]", "Method=3", ""};
  const std::vector<std::string> slots = EmptySlotSections(1);
  lines.insert(lines.end(), slots.begin(), slots.end());
  lines.insert(lines.end(), {"[Params]", "LanguageID=1033", ""});
  ASSERT_EQ(lines.size(), 406u);
  EXPECT_EQ(OnDisk(), Lines(lines));
  EXPECT_EQ(OnDisk().substr(OnDisk().size() - 4), "\r\n\r\n");
  EXPECT_EQ(host.log, std::vector<std::string>{"MarkSaved"});
}

TEST_F(SettingsFileTest, SavingWritesTheRowsAsTheyAre) {
  host.methodIndex = 0;
  host.language = 1049;
  host.text[1] = u"  two {\\n}words = \"x\" \u00E4";
  host.hotKey[1] = 0x31 + 0x4000 + 0x8000;
  host.hotKey[100] = 0xFFFF;
  file.SaveSettings(host);

  const std::string& bytes = OnDisk();
  EXPECT_NE(
      bytes.find("\r\n[String1]\r\nText=  two {\\n}words = \"x\" \xC3\xA4\r\nHotkey=49201\r\n"),
      std::string::npos);
  EXPECT_NE(bytes.find("[String100]\r\nText=\r\nHotkey=65535\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("[Settings]\r\nMethod=0\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("[Params]\r\nLanguageID=1049\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, SavingMergesIntoAHandWrittenFile) {
  Put("; written by hand\n"
      "orphan=dropped\n"
      "[Foreign]\n"
      "  a  =  1  \n"
      "just a line\n"
      "\n"
      "[string1]\n"
      "text=first\n"
      "TEXT = second\n"
      "Extra=kept\n"
      "[Settings]\n"
      "; the method\n"
      "method = 1\n"
      "[FOREIGN]\n"
      "b=2\n"
      "[String2]\n"
      "Hotkey=  7\n"
      "[params]\n"
      "languageid=1031\n");
  host.methodIndex = 2;
  host.text[1] = u"new";
  host.hotKey[1] = 49201;
  host.language = 1049;
  file.SaveSettings(host);

  std::vector<std::string> lines = {"[Foreign]",
                                    "a=1",
                                    "just a line",
                                    "b=2",
                                    "",
                                    "[string1]",
                                    "text=first",
                                    "TEXT=new",
                                    "Extra=kept",
                                    "Hotkey=49201",
                                    "",
                                    "[Settings]",
                                    "method=2",
                                    "",
                                    "[String2]",
                                    "Hotkey=0",
                                    "Text=",
                                    "",
                                    "[params]",
                                    "languageid=1049",
                                    ""};
  const std::vector<std::string> slots = EmptySlotSections(3);
  lines.insert(lines.end(), slots.begin(), slots.end());
  EXPECT_EQ(OnDisk(), Lines(lines));
}

TEST_F(SettingsFileTest, SavingSkipsMissingRows) {
  host.hasRow[2] = false;
  host.hasRow[100] = false;
  file.SaveSettings(host);
  EXPECT_EQ(OnDisk().find("[String2]"), std::string::npos);
  EXPECT_EQ(OnDisk().find("[String100]"), std::string::npos);
  EXPECT_NE(OnDisk().find("[String99]\r\nText=\r\nHotkey=0\r\n\r\n[Params]"), std::string::npos);
}

TEST_F(SettingsFileTest, LoadingFillsRowsMethodAndLanguageInOrder) {
  FillRows();
  Put("\xEF\xBB\xBF[Settings]\r\nMethod=1\r\n"
      "[String1]\r\nText=  hello {\\n} world  \r\nHotkey=49201\r\n"
      "[String7]\r\nText=\"q\"\r\n"
      "[Params]\r\nLanguageID=1049\r\n");
  file.LoadSettings(host);

  EXPECT_EQ(host.text[1], u"hello {\\n} world");
  EXPECT_EQ(host.hotKey[1], 49201);
  EXPECT_EQ(host.text[7], u"\"q\"");
  EXPECT_EQ(host.hotKey[7], 0);
  EXPECT_EQ(host.text[2], u"");
  EXPECT_EQ(host.hotKey[2], 0);
  EXPECT_EQ(host.language, 1049);
  EXPECT_FALSE(host.loading);
  EXPECT_EQ(host.log, (std::vector<std::string>{"Loading on", "Loading off", "MarkSaved",
                                                "Loading on", "Method=1", "Tag=1", "Language=1049",
                                                "UpdateTexts", "Loading off", "MarkSaved"}));
  EXPECT_EQ(fs.writes, 0);
}

TEST_F(SettingsFileTest, LoadingWithoutAFileEmptiesTheRowsAndCreatesNothing) {
  FillRows();
  host.methodIndex = 0;
  host.language = 1031;
  file.LoadSettings(host);
  for (int n = 1; n <= 100; ++n) {
    EXPECT_EQ(host.text[n], u"");
    EXPECT_EQ(host.hotKey[n], 0);
  }
  EXPECT_EQ(host.methodIndex, 3);
  EXPECT_EQ(host.methodTag, 3);
  EXPECT_EQ(host.language, 1031);
  EXPECT_TRUE(fs.files.empty());
  EXPECT_FALSE(file.Exists());
}

TEST_F(SettingsFileTest, MethodValuesOutsideTheListGiveTheDefault) {
  const std::pair<const char*, int> cases[] = {{"", 3},
                                               {"Method=", 3},
                                               {"Method=-1", 3},
                                               {"Method=4", 3},
                                               {"Method=7", 3},
                                               {"Method=abc", 3},
                                               {"Method=0x2", 2},
                                               {"Method=$1", 1},
                                               {"Method=+2", 2},
                                               {"Method=0", 0},
                                               {"method = 2 ", 2},
                                               {"Method", 3},
                                               {"Method=2\nMethod=x", 3}};
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    host.methodIndex = -1;
    Put(std::string("[settings]\n") + line + "\n");
    file.LoadSettings(host);
    EXPECT_EQ(host.methodIndex, expected) << line;
    EXPECT_EQ(host.methodTag, expected) << line;
  }
}

// The number is handed to the row as read, also beyond 16 bits: keeping the low 16 bits is the
// hotkey box's part.
TEST_F(SettingsFileTest, HotkeyValuesArePassedOnAsRead) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"49201", 49201},   {"0xC031", 0xC031}, {"$C031", 0xC031}, {"65535", 65535},
      {"65536", 65536},   {"70000", 70000},   {"-1", -1},        {"$FFFFFFFF", -1},
      {"0x1234", 0x1234}, {"4294967296", 0},  {"abc", 0},        {"", 0}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    host.hotKey[5] = 12345;
    Put(std::string("[String5]\nHotkey=") + value + "\n");
    file.LoadSettings(host);
    EXPECT_EQ(host.hotKey[5], expected);
  }
}

TEST_F(SettingsFileTest, LoadingAMissingLanguageKeepsTheCurrentOne) {
  host.language = 1031;
  Put("[Params]\nLanguageID=zz\n");
  file.LoadSettings(host);
  EXPECT_EQ(host.language, 1031);
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "Language=1031"), host.log.end());
}

TEST_F(SettingsFileTest, LoadingSkipsMissingRows) {
  FillRows();
  host.hasRow[3] = false;
  Put("[String3]\nText=x\n[String4]\nText=y\n");
  file.LoadSettings(host);
  EXPECT_EQ(host.text[3], u"old 3");  // neither cleared nor filled: the row does not exist
  EXPECT_EQ(host.text[4], u"y");
}

TEST_F(SettingsFileTest, ABadFileLeavesTheRowsEmptyAndTheRestAsItWas) {
  // UTF-16 with its byte-order mark, as a text editor saves "[Settings]" CR LF "Method=1".
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string_view("[Settings]\r\nMethod=1\r\n"))
    utf16 += {c, '\0'};
  const std::string badFiles[] = {utf16, "[String1]\nText=caf\xE9\n"};
  for (const std::string& bad : badFiles) {
    SCOPED_TRACE(bad.substr(0, 12));
    FillRows();
    host.methodIndex = 1;
    host.language = 1031;
    host.log.clear();
    Put(bad);
    try {
      file.LoadSettings(host);
      FAIL() << "loaded a file that is not UTF-8";
    } catch (const Error& e) {
      EXPECT_EQ(e.Message(),
                u"No mapping for the Unicode character exists in the target multi-byte code page");
    }
    EXPECT_EQ(host.text[1], u"");
    EXPECT_EQ(host.hotKey[100], 0);
    EXPECT_EQ(host.methodIndex, 1);
    EXPECT_EQ(host.language, 1031);
    EXPECT_FALSE(host.loading);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Loading on", "Loading off", "MarkSaved",
                                                  "Loading on", "Loading off", "MarkSaved"}));
  }
}

TEST_F(SettingsFileTest, AFileThatCannotBeOpenedFailsAfterTheRowsAreEmptied) {
  FillRows();
  Put("[Settings]\nMethod=1\n");
  fs.readFailure = u"Cannot open file \"" + kPath +
                   u"\". The process cannot access the file because it is being used by another "
                   u"process";
  try {
    file.LoadSettings(host);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), fs.readFailure);
  }
  EXPECT_EQ(host.text[50], u"");
  EXPECT_EQ(host.methodIndex, 3);  // the fake's start value: not set
  EXPECT_EQ(host.log.back(), "MarkSaved");
  EXPECT_FALSE(host.loading);
}

TEST_F(SettingsFileTest, AFailingLanguageStillEndsTheLoad) {
  Put("[Params]\nLanguageID=77\n");
  host.failLanguage = 77;
  EXPECT_THROW(file.LoadSettings(host), Error);
  EXPECT_EQ(host.log, (std::vector<std::string>{"Loading on", "Loading off", "MarkSaved",
                                                "Loading on", "Method=3", "Tag=3", "Language=77",
                                                "Loading off", "MarkSaved"}));
}

// (That the file on disk stays as it was is the real file system's part: the Win32 and
// end-to-end tests check it.)
TEST_F(SettingsFileTest, AFailedWriteSkipsMarkSaved) {
  Put("[Settings]\r\nMethod=1\r\n");
  fs.writeFailure = u"Cannot create file \"" + kPath + u"\". Access is denied";
  host.methodIndex = 2;
  try {
    file.SaveSettings(host);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), fs.writeFailure);
  }
  EXPECT_TRUE(host.log.empty());
}

TEST_F(SettingsFileTest, AnUnreadableFileIsNotOverwritten) {
  Put("[Settings]\r\nMethod=\xFF\r\n");
  EXPECT_THROW(file.SaveSettings(host), Error);
  EXPECT_THROW(file.SaveLanguageID(host), Error);
  EXPECT_EQ(fs.writes, 0);
  EXPECT_EQ(OnDisk(), "[Settings]\r\nMethod=\xFF\r\n");
  EXPECT_TRUE(host.log.empty());
}

TEST_F(SettingsFileTest, SavedValuesLoadBack) {
  host.methodIndex = 1;
  host.language = 1049;
  for (int n = 1; n <= 100; ++n) {
    host.text[n] = u"slot " + IntToText(n) + u" = \u00E4 {\\n}";
    host.hotKey[n] = static_cast<ShortCut>(0x4000 + 0x30 + n % 10);
  }
  host.text[9] = u"  padded  ";
  host.text[10] = u"   ";
  FakeSettingsHost saved = host;
  file.SaveSettings(host);

  FakeSettingsHost other;
  other.language = 1033;
  file.LoadSettings(other);
  EXPECT_EQ(other.methodIndex, 1);
  EXPECT_EQ(other.language, 1049);
  for (int n = 1; n <= 100; ++n) {
    if (n == 9 || n == 10)
      continue;
    EXPECT_EQ(other.text[n], saved.text[n]) << n;
    EXPECT_EQ(other.hotKey[n], saved.hotKey[n]) << n;
  }
  EXPECT_EQ(other.text[9], u"padded");  // blanks at the ends do not survive a load
  EXPECT_EQ(other.text[10], u"");
}

TEST_F(SettingsFileTest, ClearingEmptiesEveryRow) {
  FillRows();
  host.methodIndex = 1;
  file.ClearSettings(host);
  for (int n = 1; n <= 100; ++n) {
    EXPECT_EQ(host.text[n], u"");
    EXPECT_EQ(host.hotKey[n], 0);
  }
  EXPECT_EQ(host.methodIndex, 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"Loading on", "Loading off", "MarkSaved"}));
  EXPECT_TRUE(fs.files.empty());
}

TEST_F(SettingsFileTest, AFailedClearIsWrappedInTheConstant) {
  FillRows();
  host.failTextAtSlot = 5;
  try {
    file.ClearSettings(host);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(),
              u"An error occurred while data cleaning:\rAccess violation at address 0000");
  }
  EXPECT_EQ(host.text[4], u"");
  EXPECT_EQ(host.text[6], u"old 6");
  EXPECT_FALSE(host.loading);
  EXPECT_EQ(host.log, (std::vector<std::string>{"Loading on", "Loading off"}));
}

TEST_F(SettingsFileTest, AFailedClearStopsTheLoadBeforeReading) {
  Put("[Settings]\nMethod=1\n");
  host.failTextAtSlot = 1;
  EXPECT_THROW(file.LoadSettings(host), Error);
  EXPECT_EQ(host.methodIndex, 3);
  EXPECT_EQ(host.log, (std::vector<std::string>{"Loading on", "Loading off"}));
}

TEST_F(SettingsFileTest, TheLanguageAloneMakesAParamsOnlyFile) {
  host.language = 1049;
  host.text[1] = u"pending";
  file.SaveLanguageID(host);
  EXPECT_EQ(OnDisk(), Lines({"[Params]", "LanguageID=1049", ""}));
  EXPECT_TRUE(host.log.empty());  // edits pending in the window stay pending
  EXPECT_TRUE(file.Exists());

  host.text[1] = u"";
  file.SaveSettings(host);
  std::vector<std::string> lines = {"[Params]",   "LanguageID=1049", "",
                                    "[Settings]", "Method=3",        ""};
  const std::vector<std::string> slots = EmptySlotSections(1);
  lines.insert(lines.end(), slots.begin(), slots.end());
  EXPECT_EQ(OnDisk(), Lines(lines));
}

TEST_F(SettingsFileTest, TheLanguageIsMergedWithNothingElseChanged) {
  Put("[Settings]\nMethod = 1\n[Params]\nLanguageID=1031\nOther=x\n");
  host.language = 1049;
  host.methodIndex = 2;
  file.SaveLanguageID(host);
  EXPECT_EQ(OnDisk(),
            Lines({"[Settings]", "Method=1", "", "[Params]", "LanguageID=1049", "Other=x", ""}));
}

TEST_F(SettingsFileTest, TheSystemCaseMappingIsUsedForNames) {
  // A mapping that also folds the dotless i: "[Sett\u0131ngs]" then names the same section.
  SettingsFile turkish(fs, kPath, [](std::u16string_view s) {
    std::u16string out = AsciiUpperCase(s);
    std::replace(out.begin(), out.end(), u'\u0131', u'I');
    return out;
  });
  Put("[sett\xC4\xB1ngs]\nmethod=1\n");
  turkish.LoadSettings(host);
  EXPECT_EQ(host.methodIndex, 1);
  file.LoadSettings(host);
  EXPECT_EQ(host.methodIndex, 3);
}

}  // namespace
}  // namespace quilvex
