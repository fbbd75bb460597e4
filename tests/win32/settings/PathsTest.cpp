// The program's folders: its own, the application data folder from the shell, and the data
// folder created with its parents or replaced by the program's folder.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "settings/SettingsFile.h"
#include "tests/win32/settings/TestSupport.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex {
namespace {

TEST(Paths, ExeFolderEndsInABackslashAndHoldsThisProgram) {
  const std::u16string folder = win32::ExeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), u'\\');
  EXPECT_NE(::GetFileAttributesW(win32::W(folder + u"win32_settings.exe")),
            INVALID_FILE_ATTRIBUTES);
}

TEST(Paths, TheApplicationDataFolderComesFromTheShell) {
  const std::u16string appData = win32::GetSpecialFolder(nullptr, CSIDL_APPDATA);
  wchar_t expected[MAX_PATH + 1] = {};
  ASSERT_EQ(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, expected), S_OK);
  EXPECT_EQ(appData, win32::U16(expected));
  ASSERT_FALSE(appData.empty());
  EXPECT_NE(appData.back(), u'\\');
  EXPECT_TRUE(win32::DirectoryExists(appData));
}

TEST(Paths, AnUnknownShellFolderGivesTheEmptyText) {
  EXPECT_EQ(win32::GetSpecialFolder(nullptr, 0x7F), u"");
}

TEST(Paths, TheDataFolderIsCreatedWithItsParents) {
  test::TempFolder temp;
  const std::u16string appData = temp.Path() + u"Roaming\\deeper";
  const std::u16string dataPath = win32::SettleDataPath(appData, kDataFolderName, u"C:\\exe\\");
  EXPECT_EQ(dataPath, appData + u"\\TQ Quilvex\\");
  EXPECT_TRUE(win32::DirectoryExists(dataPath));
  // Settled again, the folder is simply there.
  EXPECT_EQ(win32::SettleDataPath(appData, kDataFolderName, u"C:\\exe\\"), dataPath);
}

TEST(Paths, TheProgramFolderStandsInWhenTheDataFolderCannotBeMade) {
  test::TempFolder temp;
  const std::u16string blocker = temp.Path() + u"a file";
  test::PutFile(blocker, "x");
  EXPECT_EQ(win32::SettleDataPath(blocker, kDataFolderName, u"C:\\exe\\"), u"C:\\exe\\");
  EXPECT_FALSE(win32::ForceDirectories(blocker + u"\\sub\\"));
  EXPECT_TRUE(win32::ForceDirectories(temp.Path()));
}

// A path of "\TQ Quilvex\" would be a folder at the root of the current drive, open to every
// user of the machine: the program's folder stands in, and nothing is made at the root.
TEST(Paths, WithoutAnApplicationDataFolderTheProgramFolderHoldsTheFile) {
  // The root of the current drive: made C: (inside the Wine prefix) for the test.
  test::TempFolder temp;
  wchar_t current[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_TRUE(::SetCurrentDirectoryW(win32::W(temp.Path())));
  const bool existed = win32::DirectoryExists(u"\\TQ Quilvex");
  const std::u16string dataPath = win32::SettleDataPath(u"", kDataFolderName, u"C:\\exe\\");
  const bool created = !existed && win32::DirectoryExists(u"\\TQ Quilvex");
  if (created)
    ::RemoveDirectoryW(L"\\TQ Quilvex");
  ::SetCurrentDirectoryW(current);
  EXPECT_EQ(dataPath, u"C:\\exe\\");
  EXPECT_FALSE(created);
}

}  // namespace
}  // namespace quilvex
