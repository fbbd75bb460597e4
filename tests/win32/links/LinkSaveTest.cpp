// A settings file kept as a symbolic link stays a link when it is saved: the file it points to is
// replaced. Wine shows a Unix symbolic link inside the prefix as a plain file, so link-save.sh
// makes the link (settings\quilvex.ini -> ..\sync\quilvex.ini) before this runs and checks on the
// Unix side afterwards that it is still a link.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "settings/SettingsFile.h"
#include "win32/Win32FileSystem.h"

namespace quilvex {
namespace {

const std::u16string kRoot = u"C:\\quilvex-link-test\\";
const std::u16string kLink = kRoot + u"settings\\quilvex.ini";
const std::u16string kTarget = kRoot + u"sync\\quilvex.ini";

bool Exists(const std::u16string& path) {
  return ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.c_str())) !=
         INVALID_FILE_ATTRIBUTES;
}

TEST(LinkSave, AWriteThroughALinkReplacesTheFileItPointsTo) {
  win32::Win32FileSystem fs;
  ASSERT_EQ(fs.ReadFile(kLink), "old") << "no link: run this through link-save.sh";
  fs.WriteFile(kLink, "new content");
  // Had the link been replaced by a plain file, the file it pointed to would still be old.
  EXPECT_EQ(fs.ReadFile(kTarget), "new content");
  EXPECT_EQ(fs.ReadFile(kLink), "new content");
  EXPECT_FALSE(Exists(win32::TemporaryWritePath(kLink)));
  EXPECT_FALSE(Exists(win32::TemporaryWritePath(kTarget)));
}

TEST(LinkSave, TheSettingsSaveMergesIntoTheFileItPointsTo) {
  win32::Win32FileSystem fs;
  fs.WriteFile(kTarget, "[Params]\r\nLanguageID=1031\r\n");
  SettingsFile file(fs, kLink);
  ASSERT_TRUE(file.Exists());
  // Two parts of a value: a save reads, merges and writes.
  Settings value;
  value.method = InsertionMethod::kPasteMessage;
  value.language = 1049;
  SettingsParts parts = SettingsParts::None();
  parts.method = true;
  parts.language = true;
  file.Save(value, parts);
  const std::string saved = fs.ReadFile(kTarget);
  EXPECT_NE(saved.find("LanguageID=1049"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Method=2"), std::string::npos) << saved;
}

TEST(FinalPathName, LosesOnlyItsPrefix) {
  EXPECT_EQ(win32::FromFinalPathName(u"\\\\?\\C:\\sync\\quilvex.ini"), u"C:\\sync\\quilvex.ini");
  EXPECT_EQ(win32::FromFinalPathName(u"\\\\?\\UNC\\server\\share\\quilvex.ini"),
            u"\\\\server\\share\\quilvex.ini");
  EXPECT_EQ(win32::FromFinalPathName(u"C:\\plain.ini"), u"C:\\plain.ini");
}

}  // namespace
}  // namespace quilvex
