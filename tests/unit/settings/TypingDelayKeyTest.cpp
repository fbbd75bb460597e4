// The hand-set pause between typed keystrokes: read from [Params] in milliseconds, none when
// absent, unreadable or negative, cut to the bound a press takes, and never written.
#include <gtest/gtest.h>

#include <string>

#include "engine/Settings.h"
#include "settings/SettingsFile.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/SettingsRows.h"

namespace quilvex {
namespace {

using test::MemoryFileSystem;

// Loads small ini texts and compares the resulting typingDelayMs, then saves through a
// SettingsFile over an in-memory file system and searches the stored bytes for the key.
const std::u16string kPath = u"C:\\quilvex.ini";

TEST(TypingDelayKey, IsReadFromParamsInMilliseconds) {
  // Section and key names match in any case, and 0x10 is read as hexadecimal, giving 16. The two
  // oversized values come back as kMaxTypingDelayMs, not as 0, so too long a pause is shortened
  // rather than dropped.
  const struct {
    std::string file;
    std::uint32_t delayMs;
  } cases[] = {
      {"", 0},
      {"[Params]\r\nLanguageID=1031\r\n", 0},
      {"[Params]\r\nTypingDelay=30\r\n", 30},
      {"[params]\r\ntypingdelay=5\r\n", 5},
      {"[Params]\r\nTypingDelay=0\r\n", 0},
      {"[Params]\r\nTypingDelay=-20\r\n", 0},
      {"[Params]\r\nTypingDelay=\r\n", 0},
      {"[Params]\r\nTypingDelay=slow\r\n", 0},
      {"[Params]\r\nTypingDelay=0x10\r\n", 16},
      {"[Params]\r\nTypingDelay=1000\r\n", kMaxTypingDelayMs},
      {"[Params]\r\nTypingDelay=2000000000\r\n", kMaxTypingDelayMs},
      {"[Settings]\r\nTypingDelay=30\r\n", 0},  // another section
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(test::LoadedFrom(c.file).typingDelayMs, c.delayMs);
  }
}

TEST(TypingDelayKey, IsNeverWritten) {
  MemoryFileSystem fs;
  SettingsFile file(fs, kPath);
  Settings value;
  value.typingDelayMs = 40;
  file.Save(value);
  EXPECT_EQ(fs.files.at(kPath).find("TypingDelay"), std::string::npos);

  // The file already holds the key while the value being saved says 0. The line must survive as
  // 25, so a save neither overwrites nor removes a pause set by hand.
  fs.files[kPath] = "[Params]\r\nTypingDelay=25\r\n";
  value.typingDelayMs = 0;
  file.Save(value);
  EXPECT_NE(fs.files.at(kPath).find("TypingDelay=25"), std::string::npos);
  EXPECT_EQ(file.Load(1033).typingDelayMs, 25u);
}

}  // namespace
}  // namespace quilvex
