// The hand-set switch that lets snippets into the clipboard history: read from [Params], off
// when absent or unreadable, and never written by the program.
#include <gtest/gtest.h>

#include <string>

#include "settings/SettingsFile.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/SettingsRows.h"

namespace quilvex {
namespace {

using test::MemoryFileSystem;

const std::u16string kPath = u"C:\\quilvex.ini";

TEST(ClipboardHistoryKey, IsReadFromParamsAndOffUnlessANonzeroNumber) {
  const struct {
    std::string file;
    bool allowed;
  } cases[] = {
      {"", false},
      {"[Params]\r\nLanguageID=1031\r\n", false},
      {"[Params]\r\nClipboardHistory=1\r\n", true},
      {"[params]\r\nclipboardhistory=1\r\n", true},
      {"[Params]\r\nClipboardHistory=2\r\n", true},
      {"[Params]\r\nClipboardHistory=0\r\n", false},
      {"[Params]\r\nClipboardHistory=\r\n", false},
      {"[Params]\r\nClipboardHistory=yes\r\n", false},
      {"[Settings]\r\nClipboardHistory=1\r\n", false},  // another section
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(test::LoadedFrom(c.file).clipboardHistory, c.allowed);
  }
}

// A save writes what the user edits; the switch stays as the user wrote it, or absent.
TEST(ClipboardHistoryKey, IsNeverWritten) {
  MemoryFileSystem fs;
  SettingsFile file(fs, kPath);
  Settings value;
  value.clipboardHistory = true;
  file.Save(value);
  file.SaveLanguageID(1049);
  EXPECT_EQ(fs.files.at(kPath).find("ClipboardHistory"), std::string::npos);

  fs.files[kPath] = "[Params]\r\nClipboardHistory=7\r\n";
  value.clipboardHistory = false;
  file.Save(value);
  EXPECT_NE(fs.files.at(kPath).find("ClipboardHistory=7"), std::string::npos);
  EXPECT_TRUE(file.Load(1033).clipboardHistory);
}

}  // namespace
}  // namespace quilvex

namespace quilvex {
namespace {

// The two hand-set keys for the clipboard after a press: ClipboardRestore read as
// ClipboardHistory is, ClipboardClearSeconds a number of seconds (off when absent, not a
// positive number, or unreadable; capped at the longest timer the system runs).
TEST(ClipboardAfterPressKeys, AreReadFromParams) {
  const struct {
    std::string file;
    bool restore;
    std::uint32_t clearSeconds;
  } cases[] = {
      {"", false, 0},
      {"[Params]\r\nClipboardHistory=1\r\n", false, 0},
      {"[Params]\r\nClipboardRestore=1\r\n", true, 0},
      {"[Params]\r\nClipboardRestore=-3\r\n", true, 0},
      {"[params]\r\nclipboardrestore=1\r\nclipboardclearseconds=20\r\n", true, 20},
      {"[Params]\r\nClipboardRestore=0\r\nClipboardClearSeconds=0\r\n", false, 0},
      {"[Params]\r\nClipboardRestore=on\r\nClipboardClearSeconds=ten\r\n", false, 0},
      {"[Params]\r\nClipboardClearSeconds=1\r\n", false, 1},
      {"[Params]\r\nClipboardClearSeconds=-5\r\n", false, 0},
      {"[Params]\r\nClipboardClearSeconds=2147483\r\n", false, kMaxClipboardClearSeconds},
      {"[Params]\r\nClipboardClearSeconds=2147484\r\n", false, kMaxClipboardClearSeconds},
      {"[Params]\r\nClipboardClearSeconds=2147483647\r\n", false, kMaxClipboardClearSeconds},
      {"[Settings]\r\nClipboardRestore=1\r\nClipboardClearSeconds=9\r\n", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Settings value = test::LoadedFrom(c.file);
    EXPECT_EQ(value.clipboardRestore, c.restore);
    EXPECT_EQ(value.clipboardClearSeconds, c.clearSeconds);
  }
}

TEST(ClipboardAfterPressKeys, AreNeverWritten) {
  MemoryFileSystem fs;
  SettingsFile file(fs, kPath);
  Settings value;
  value.clipboardRestore = true;
  value.clipboardClearSeconds = 30;
  file.Save(value);
  EXPECT_EQ(fs.files.at(kPath).find("ClipboardRestore"), std::string::npos);
  EXPECT_EQ(fs.files.at(kPath).find("ClipboardClearSeconds"), std::string::npos);

  fs.files[kPath] = "[Params]\r\nClipboardRestore=1\r\nClipboardClearSeconds=45\r\n";
  file.Save(Settings{});
  EXPECT_NE(fs.files.at(kPath).find("ClipboardRestore=1"), std::string::npos);
  EXPECT_NE(fs.files.at(kPath).find("ClipboardClearSeconds=45"), std::string::npos);
}

}  // namespace
}  // namespace quilvex
