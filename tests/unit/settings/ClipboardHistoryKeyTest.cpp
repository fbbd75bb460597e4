// The hand-set switch that lets snippets into the clipboard history: read from [Params], off
// when absent or unreadable, and never written by the program.
#include <gtest/gtest.h>

#include <string>

#include "settings/SettingsFile.h"
#include "tests/unit/settings/Fakes.h"

namespace quilvex {
namespace {

using testing::MemoryFileSystem;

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
    MemoryFileSystem fs;
    if (!c.file.empty())
      fs.files[kPath] = c.file;
    SettingsFile file(fs, kPath);
    EXPECT_EQ(file.Load(1033).clipboardHistory, c.allowed);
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
