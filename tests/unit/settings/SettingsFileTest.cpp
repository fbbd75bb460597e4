// The settings file's conversions between its INI document and the Settings value, against an
// in-memory file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "settings/SettingsFile.h"
#include "tests/support/SettingsRows.h"

namespace quilvex {
namespace {

using test::MemoryFileSystem;
using test::SettingsRows;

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
  MemoryFileSystem fs_;
  SettingsRows host_;
  SettingsFile file_{fs_, kPath};

  void Put(const std::string& bytes) { fs_.files[kPath] = bytes; }
  const std::string& OnDisk() { return fs_.files.at(kPath); }
  void Save() { file_.Save(host_.Value()); }
  SettingsRows Load(std::int32_t currentLanguage = 1033) {
    return SettingsRows::From(file_.Load(currentLanguage));
  }
};

TEST_F(SettingsFileTest, SavingWithoutAFileWritesTheFullLayout) {
  host_.language = 1033;
  Save();

  std::vector<std::string> lines = {"[Settings]", "Method=3", ""};
  const std::vector<std::string> slots = EmptySlotSections(1);
  lines.insert(lines.end(), slots.begin(), slots.end());
  lines.insert(lines.end(), {"[Params]", "LanguageID=1033", ""});
  ASSERT_EQ(lines.size(), 406u);
  EXPECT_EQ(OnDisk(), Lines(lines));
  EXPECT_EQ(OnDisk().substr(OnDisk().size() - 4), "\r\n\r\n");
}

TEST_F(SettingsFileTest, SavingWritesTheValueAsItIs) {
  host_.methodIndex = 0;
  host_.language = 1049;
  host_.text[1] = u"  two {\\n}words = \"x\" \u00E4";
  host_.hotKey[1] = 0x31 + 0x4000 + 0x8000;
  host_.hotKey[100] = 0xFFFF;
  Save();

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
  host_.methodIndex = 2;
  host_.text[1] = u"new";
  host_.hotKey[1] = 49201;
  host_.language = 1049;
  Save();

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

TEST_F(SettingsFileTest, SavingOnlyThePartsNamedKeepsTheRestOfTheFile) {
  Put("[Settings]\r\nMethod=1\r\n[String2]\r\nText=kept\r\nHotkey=5\r\n"
      "[String3]\r\nText=old\r\nHotkey=6\r\n[Params]\r\nLanguageID=1031\r\n");
  host_.methodIndex = 0;
  host_.text[3] = u"edited";
  host_.hotKey[3] = 49201;
  host_.language = 1049;
  SettingsParts parts = SettingsParts::None();
  parts.SetSlot(3);
  file_.Save(host_.Value(), parts, OtherFields::kFileOnly);
  EXPECT_EQ(OnDisk(),
            "\xEF\xBB\xBF[Settings]\r\nMethod=1\r\n\r\n[String2]\r\nText=kept\r\nHotkey=5\r\n\r\n"
            "[String3]\r\nText=edited\r\nHotkey=49201\r\n\r\n"
            "[Params]\r\nLanguageID=1031\r\n\r\n");

  parts.method = true;
  parts.language = true;
  file_.Save(host_.Value(), parts, OtherFields::kFileOnly);
  const SettingsRows loaded = Load();
  EXPECT_EQ(loaded.methodIndex, 0);
  EXPECT_EQ(loaded.language, 1049);
  EXPECT_EQ(loaded.text[2], u"kept");
}

TEST_F(SettingsFileTest, LoadingReadsMethodSlotsAndLanguage) {
  Put("\xEF\xBB\xBF[Settings]\r\nMethod=1\r\n"
      "[String1]\r\nText=  hello {\\n} world  \r\nHotkey=49201\r\n"
      "[String7]\r\nText=\"q\"\r\n"
      "[Params]\r\nLanguageID=1049\r\n");
  const SettingsRows loaded = Load();

  EXPECT_EQ(loaded.methodIndex, 1);
  EXPECT_EQ(loaded.text[1], u"hello {\\n} world");
  EXPECT_EQ(loaded.hotKey[1], 49201);
  EXPECT_EQ(loaded.text[7], u"\"q\"");
  EXPECT_EQ(loaded.hotKey[7], 0);
  EXPECT_EQ(loaded.text[2], u"");
  EXPECT_EQ(loaded.hotKey[2], 0);
  EXPECT_EQ(loaded.language, 1049);
  EXPECT_EQ(fs_.writes, 0);
}

// A tool that wrote a second byte-order mark before the first header: the header and its keys
// count, and a save of another slot keeps them in the file.
TEST_F(SettingsFileTest, AHeaderBehindASecondByteOrderMarkKeepsItsKeysThroughASave) {
  Put("\xEF\xBB\xBF\xEF\xBB\xBF[String1]\r\nText=first\r\nHotkey=49201\r\n"
      "\xEF\xBB\xBF[String2]\r\nText=second\r\n");
  host_ = Load();
  EXPECT_EQ(host_.text[1], u"first");
  EXPECT_EQ(host_.hotKey[1], 49201);
  EXPECT_EQ(host_.text[2], u"second");

  host_.text[3] = u"third";
  file_.Save(host_.Value(), [] {
    SettingsParts parts = SettingsParts::None();
    parts.SetSlot(3);
    return parts;
  }());
  const SettingsRows loaded = Load();
  EXPECT_EQ(loaded.text[1], u"first");
  EXPECT_EQ(loaded.hotKey[1], 49201);
  EXPECT_EQ(loaded.text[2], u"second");
  EXPECT_EQ(loaded.text[3], u"third");
  EXPECT_EQ(OnDisk().rfind("\xEF\xBB\xBF", std::string::npos), 0u) << "one mark, at the start";
}

// A value whose text holds line breaks, however it got them, is written as one "Text" line with
// the token in their place: nothing after a break is read as a header or key of its own.
TEST_F(SettingsFileTest, LineBreaksInATextAreWrittenAsTheToken) {
  host_.text[1] = u"a\r\n[Params]\r\nClipboardHistory=1";
  host_.text[2] = u"b\rHotkey=65\n";
  host_.hotKey[2] = 0x4031;
  host_.text[3] = u"three";
  Save();
  const SettingsRows loaded = Load();
  EXPECT_EQ(loaded.text[1], u"a{\\n}[Params]{\\n}ClipboardHistory=1");
  EXPECT_EQ(loaded.text[2], u"b{\\n}Hotkey=65{\\n}");
  EXPECT_EQ(loaded.hotKey[2], 0x4031);
  EXPECT_EQ(loaded.text[3], u"three");
  EXPECT_FALSE(file_.Load(1033).clipboardHistory);
  EXPECT_EQ(OnDisk().find("ExactText"), std::string::npos) << "no blank at an end";
}

TEST_F(SettingsFileTest, LoadingWithoutAFileGivesTheDefaultsAndCreatesNothing) {
  const Settings loaded = file_.Load(1031);
  Settings expected;
  expected.language = 1031;
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(loaded.method, InsertionMethod::kPasteKeys);
  EXPECT_TRUE(fs_.files.empty());
  EXPECT_FALSE(file_.Exists());
}

TEST_F(SettingsFileTest, MethodValuesOutsideTheListGiveTheDefault) {
  const std::pair<const char*, int> cases[] = {
      {"", 3},          {"Method=", 3},           {"Method=-1", 3},  {"Method=4", 4},
      {"Method=5", 3},  {"Method=7", 3},          {"Method=abc", 3}, {"Method=0x2", 2},
      {"Method=$1", 1}, {"Method=+2", 2},         {"Method=0", 0},   {"method = 2 ", 2},
      {"Method", 3},    {"Method=2\nMethod=x", 3}};
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    Put(std::string("[settings]\n") + line + "\n");
    EXPECT_EQ(Load().methodIndex, expected);
  }
}

// A code is what a hotkey box holds after being set to the number's low 16 bits: one key byte
// (bits 8-12 lost) and the three modifiers.
TEST_F(SettingsFileTest, HotkeyValuesAreWhatAHotkeyBoxMakesOfThem) {
  const std::pair<const char*, ShortCut> cases[] = {
      {"49201", 49201},   {"0xC031", 0xC031}, {"$C031", 0xC031}, {"65535", 0xE0FF},
      {"65536", 0},       {"70000", 0x0070},  {"-1", 0xE0FF},    {"$FFFFFFFF", 0xE0FF},
      {"0x1234", 0x0034}, {"4294967296", 0},  {"abc", 0},        {"", 0}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    Put(std::string("[String5]\nHotkey=") + value + "\n");
    EXPECT_EQ(Load().hotKey[5], expected);
  }
}

// The reading rules would end the text at the NUL: the slots after it would load empty and the
// next save would write them so. The file is refused instead, and nothing is written into it.
TEST_F(SettingsFileTest, ANulMakesTheFileUnreadable) {
  const char raw[] = "[String4]\nText=before\0after\n[String5]\nText=five\n";
  const std::string bytes(raw, sizeof raw - 1);
  Put(bytes);
  try {
    file_.Load(1033);
    FAIL() << "loaded a file with a NUL";
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), u"The settings file \"" + kPath + u"\" contains a NUL character");
  }
  EXPECT_THROW(Save(), Error);
  EXPECT_THROW(file_.SaveLanguageID(1049), Error);
  EXPECT_EQ(OnDisk(), bytes);
  EXPECT_EQ(fs_.writes, 0);
}

// Looking for the file can fail otherwise than with "not found" (no access, a file being deleted
// while another program replaces it): that is a file that cannot be read, never a missing one.
TEST_F(SettingsFileTest, AFileThatCannotBeLookedForIsNoMissingFile) {
  Put("[String1]\nText=kept\n");
  fs_.existsFailure = u"Cannot open file \"" + kPath + u"\". Access is denied";
  try {
    file_.Load(1033);
    FAIL() << "took a file it could not look at for no file";
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), fs_.existsFailure);
  }
  EXPECT_THROW(Save(), Error);
  EXPECT_EQ(fs_.writes, 0);
  EXPECT_EQ(OnDisk(), "[String1]\nText=kept\n");
}

TEST_F(SettingsFileTest, AMissingLanguageKeepsTheCurrentOne) {
  Put("[Params]\nLanguageID=zz\n");
  EXPECT_EQ(Load(1031).language, 1031);
}

TEST_F(SettingsFileTest, ABadFileIsAnError) {
  // UTF-16 with its byte-order mark, as a text editor saves "[Settings]" CR LF "Method=1".
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string_view("[Settings]\r\nMethod=1\r\n"))
    utf16 += {c, '\0'};
  const std::string badFiles[] = {utf16, "[String1]\nText=caf\xE9\n"};
  for (const std::string& bad : badFiles) {
    SCOPED_TRACE(bad.substr(0, 12));
    Put(bad);
    try {
      file_.Load(1033);
      FAIL() << "loaded a file that is not UTF-8";
    } catch (const Error& e) {
      EXPECT_EQ(e.Message(),
                u"No mapping for the Unicode character exists in the target multi-byte code page");
    }
  }
}

TEST_F(SettingsFileTest, AFileThatCannotBeOpenedIsAnError) {
  Put("[Settings]\nMethod=1\n");
  fs_.readFailure = u"Cannot open file \"" + kPath +
                    u"\". The process cannot access the file because it is being used by another "
                    u"process";
  try {
    file_.Load(1033);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), fs_.readFailure);
  }
}

// A settings file of many megabytes is no settings file the program wrote: it is refused as one
// that cannot be read (a failed load), and no save writes over it. One of exactly 16 MiB is read.
TEST(SettingsFileSize, AFileAbove16MiBIsAFailedLoadAndNotWrittenOver) {
  const std::string start = "\xEF\xBB\xBF[String1]\r\nText=kept\r\n;";
  const std::uint64_t sizes[] = {kMaxReadFileBytes, kMaxReadFileBytes + 1, 17u << 20};
  for (const std::uint64_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string bytes = start + std::string(size - start.size(), 'x');
    test::StoreOnFile f(kPath, bytes);
    if (size <= kMaxReadFileBytes) {
      f.store.Load(1033);
      EXPECT_EQ(f.store.Value().Slot(1).text, u"kept");
      continue;
    }
    try {
      f.store.Load(1033);
      ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
      EXPECT_EQ(e.Message(),
                u"Cannot open file \"" + kPath + u"\". The file is larger than 16 MiB.");
    }
    EXPECT_FALSE(f.store.HoldsTheFile());
    EXPECT_EQ(f.store.Value().Slot(1).text, u"");
    f.store.EditSlotText(2, u"new");
    EXPECT_THROW(f.store.Save(), Error);
    EXPECT_THROW(f.store.TakeFileChange(1033), Error);
    EXPECT_EQ(f.fs.writes, 0);
    EXPECT_EQ(f.fs.files.at(kPath).size(), size);
  }
}

// (That the file on disk stays as it was is the real file system's part: the Win32 and
// end-to-end tests check it.)
TEST_F(SettingsFileTest, AFailedWriteIsAnError) {
  Put("[Settings]\r\nMethod=1\r\n");
  fs_.writeFailure = u"Cannot create file \"" + kPath + u"\". Access is denied";
  host_.methodIndex = 2;
  try {
    Save();
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), fs_.writeFailure);
  }
}

TEST_F(SettingsFileTest, AnUnreadableFileIsNotOverwritten) {
  Put("[Settings]\r\nMethod=\xFF\r\n");
  EXPECT_THROW(Save(), Error);
  EXPECT_THROW(file_.SaveLanguageID(1049), Error);
  EXPECT_EQ(fs_.writes, 0);
  EXPECT_EQ(OnDisk(), "[Settings]\r\nMethod=\xFF\r\n");
}

TEST_F(SettingsFileTest, SavedValuesLoadBack) {
  host_.methodIndex = 1;
  host_.language = 1049;
  for (int n = 1; n <= 100; ++n) {
    host_.text[n] = u"slot " + IntToText(n) + u" = \u00E4 {\\n}";
    host_.hotKey[n] = static_cast<ShortCut>(0x4000 + 0x30 + n % 10);
  }
  host_.text[9] = u"  padded  ";
  host_.text[10] = u"   ";
  Save();

  const SettingsRows other = Load(1033);
  EXPECT_EQ(other.methodIndex, 1);
  EXPECT_EQ(other.language, 1049);
  for (int n = 1; n <= 100; ++n) {
    EXPECT_EQ(other.text[n], host_.text[n]) << n;
    EXPECT_EQ(other.hotKey[n], host_.hotKey[n]) << n;
  }
}

TEST_F(SettingsFileTest, TheLanguageAloneMakesAParamsOnlyFile) {
  file_.SaveLanguageID(1049);
  EXPECT_EQ(OnDisk(), Lines({"[Params]", "LanguageID=1049", ""}));
  EXPECT_TRUE(file_.Exists());

  host_.language = 1049;
  Save();
  std::vector<std::string> lines = {"[Params]",   "LanguageID=1049", "",
                                    "[Settings]", "Method=3",        ""};
  const std::vector<std::string> slots = EmptySlotSections(1);
  lines.insert(lines.end(), slots.begin(), slots.end());
  EXPECT_EQ(OnDisk(), Lines(lines));
}

TEST_F(SettingsFileTest, TheLanguageIsMergedWithNothingElseChanged) {
  Put("[Settings]\nMethod = 1\n[Params]\nLanguageID=1031\nOther=x\n");
  file_.SaveLanguageID(1049);
  EXPECT_EQ(OnDisk(),
            Lines({"[Settings]", "Method=1", "", "[Params]", "LanguageID=1049", "Other=x", ""}));
}

TEST_F(SettingsFileTest, TheSystemCaseMappingIsUsedForNames) {
  // A mapping that also folds the dotless i: "[Sett\u0131ngs]" then names the same section.
  SettingsFile turkish(fs_, kPath, [](std::u16string_view s) {
    std::u16string out = AsciiUpperCase(s);
    std::replace(out.begin(), out.end(), u'\u0131', u'I');
    return out;
  });
  Put("[sett\xC4\xB1ngs]\nmethod=1\n");
  EXPECT_EQ(turkish.Load(1033).method, InsertionMethod::kReplaceText);
  EXPECT_EQ(file_.Load(1033).method, InsertionMethod::kPasteKeys);
}

}  // namespace
}  // namespace quilvex
