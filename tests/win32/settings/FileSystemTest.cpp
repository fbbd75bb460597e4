// The settings file on a real file system under Wine: reading, safe writing and the failure
// messages, with the old file left as it was on every failure.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "base/Error.h"
#include "base/Unicode.h"
#include "settings/SettingsFile.h"
#include "tests/support/SettingsRows.h"
#include "tests/win32/settings/TestSupport.h"
#include "win32/FolderWatch.h"
#include "win32/Win32FileSystem.h"
#include "win32/Text.h"

namespace quilvex {
namespace {

using test::GetFile;
using test::HelperProcess;
using test::PutFile;

const std::string kOld = "\xEF\xBB\xBF[Settings]\r\nMethod=1\r\n\r\n";

class Win32FileSystemTest : public ::testing::Test {
 protected:
  test::TempFolder folder_;
  win32::Win32FileSystem fs_;
  std::u16string file_ = folder_.Path() + u"quilvex.ini";

  std::u16string ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Error& e) {
      return e.Message();
    }
    return u"<no error>";
  }
  std::vector<std::u16string> OnlyTheFile() { return {u"quilvex.ini"}; }
};

TEST_F(Win32FileSystemTest, TheReasonLosesItsTrailingPeriodAndLineBreak) {
  const std::u16string raw = win32::SystemErrorText(ERROR_ACCESS_DENIED);
  const std::u16string reason = win32::SystemErrorReason(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(reason.empty());
  EXPECT_NE(reason.back(), u'.');
  EXPECT_GT(reason.back(), u' ');
  EXPECT_EQ(raw.substr(0, reason.size()), reason);
  for (char16_t c : raw.substr(reason.size()))
    EXPECT_TRUE(c == u'.' || c <= u' ') << static_cast<int>(c);
}

TEST_F(Win32FileSystemTest, WritesANewFileAndReplacesAnOldOne) {
  EXPECT_FALSE(fs_.FileExists(file_));
  fs_.WriteFile(file_, kOld);
  EXPECT_TRUE(fs_.FileExists(file_));
  EXPECT_EQ(fs_.ReadFile(file_), kOld);
  const std::string bigger(300000, 'x');
  fs_.WriteFile(file_, bigger);
  EXPECT_EQ(fs_.ReadFile(file_), bigger);
  fs_.WriteFile(file_, "");
  EXPECT_EQ(fs_.ReadFile(file_), "");
  EXPECT_EQ(folder_.Names(), OnlyTheFile());
  EXPECT_FALSE(fs_.FileExists(folder_.Path()));  // a folder is no file
}

TEST_F(Win32FileSystemTest, AStaleTemporaryFileIsOverwrittenAndRemoved) {
  PutFile(file_, kOld);
  PutFile(win32::TemporaryWritePath(file_), "half a file from a killed wr");
  ::SetFileAttributesW(win32::W(win32::TemporaryWritePath(file_)), FILE_ATTRIBUTE_READONLY);
  fs_.WriteFile(file_, "new");
  EXPECT_EQ(GetFile(file_), "new");
  EXPECT_EQ(folder_.Names(), OnlyTheFile());
}

// A write killed before its rename leaves "<file>.tmp": the next start removes it, read-only or
// not, and nothing else of the folder.
TEST_F(Win32FileSystemTest, TheLeftoverOfAKilledWriteIsRemoved) {
  PutFile(file_, kOld);
  PutFile(win32::TemporaryWritePath(file_), "half a file from a killed wr");
  ::SetFileAttributesW(win32::W(win32::TemporaryWritePath(file_)), FILE_ATTRIBUTE_READONLY);
  PutFile(folder_.Path() + u"other.tmp", "not ours");
  fs_.RemoveWriteLeftovers(file_);
  EXPECT_EQ(folder_.Names(), (std::vector<std::u16string>{u"other.tmp", u"quilvex.ini"}));
  EXPECT_EQ(GetFile(file_), kOld);
  fs_.RemoveWriteLeftovers(file_);  // nothing left to remove: nothing happens
  EXPECT_EQ(GetFile(file_), kOld);
}

// Only "not found" is a missing file. A path the system refuses to look at (here a name it does
// not allow; on Windows also no access, or a file whose deletion is pending while another program
// replaces it) is an error, so that a load fails instead of showing empty rows that a save would
// then write.
TEST_F(Win32FileSystemTest, APathThatCannotBeLookedAtIsNoMissingFile) {
  const std::u16string refused = folder_.Path() + u"a*b\\quilvex.ini";
  const DWORD attributes = ::GetFileAttributesW(win32::W(refused));
  const DWORD code = ::GetLastError();
  ASSERT_EQ(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(code, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_NE(code, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(ErrorOf([&] { fs_.FileExists(refused); }),
            u"Cannot open file \"" + refused + u"\". " + win32::SystemErrorReason(code));
  SettingsFile settings(fs_, refused, win32::SystemUpperCase);
  EXPECT_THROW(settings.Load(1033), Error);
  // Not found, for the file or for its folder, is no error.
  EXPECT_FALSE(fs_.FileExists(file_));
  EXPECT_FALSE(fs_.FileExists(folder_.Path() + u"no such folder\\quilvex.ini"));
}

// The watch of the data folder: signalled by a write into the file and by a rename onto it (how
// many editors and synchronisation programs replace a file), silent while nothing changes.
TEST_F(Win32FileSystemTest, TheFolderWatchSeesWritesAndRenames) {
  PutFile(file_, kOld);
  win32::FolderWatch watch;
  ASSERT_TRUE(watch.Start(folder_.Path()));
  const HANDLE h = watch.WaitHandle();
  EXPECT_EQ(::WaitForSingleObject(h, 200), static_cast<DWORD>(WAIT_TIMEOUT));

  win32::UniqueFile out(::CreateFileW(win32::W(file_), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(out);
  DWORD written = 0;
  ::SetFilePointer(out.Get(), 0, nullptr, FILE_END);
  ::WriteFile(out.Get(), "x=1\r\n", 5, &written, nullptr);
  out.Reset();
  EXPECT_EQ(::WaitForSingleObject(h, 3000), static_cast<DWORD>(WAIT_OBJECT_0)) << "a write";

  ::Sleep(100);
  watch.Rearm();
  EXPECT_EQ(::WaitForSingleObject(h, 200), static_cast<DWORD>(WAIT_TIMEOUT));
  const std::u16string other = folder_.Path() + u"incoming.part";
  PutFile(other, "new");
  ::Sleep(100);
  watch.Rearm();
  ASSERT_TRUE(::MoveFileExW(win32::W(other), win32::W(file_), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(::WaitForSingleObject(h, 3000), static_cast<DWORD>(WAIT_OBJECT_0)) << "a rename";

  win32::FolderWatch none;
  EXPECT_FALSE(none.Start(folder_.Path() + u"no such folder\\"));
  EXPECT_EQ(none.WaitHandle(), nullptr);
}

// The data folder removed while the program runs (a cleaner, the uninstaller of another copy),
// with its parent: the next save makes both again, where it failed with "Cannot create file".
TEST_F(Win32FileSystemTest, AFolderThatWentAwayIsMadeAgainByTheNextWrite) {
  const std::u16string parent = folder_.Path() + u"Roaming\\";
  const std::u16string data = parent + u"TQ Quilvex\\";
  const std::u16string file = data + u"quilvex.ini";
  ASSERT_TRUE(win32::ForceDirectories(data));
  fs_.WriteFile(file, kOld);
  ASSERT_TRUE(::DeleteFileW(win32::W(file)));
  ASSERT_TRUE(::RemoveDirectoryW(win32::W(data)));
  ASSERT_TRUE(::RemoveDirectoryW(win32::W(parent)));

  fs_.WriteFile(file, "new");
  EXPECT_EQ(GetFile(file), "new");
  EXPECT_TRUE(win32::DirectoryExists(data));
}

// A file above 16 MiB is refused before it is read, and one of exactly 16 MiB is read whole.
TEST_F(Win32FileSystemTest, AFileAbove16MiBIsRefusedWithItsReason) {
  std::string bytes(kMaxReadFileBytes, 'x');
  PutFile(file_, bytes);
  EXPECT_EQ(fs_.FileSize(file_), kMaxReadFileBytes);
  EXPECT_EQ(fs_.ReadFileWithinLimit(file_).size(), kMaxReadFileBytes);
  bytes.push_back('y');
  PutFile(file_, bytes);
  EXPECT_EQ(fs_.FileSize(file_), kMaxReadFileBytes + 1);
  EXPECT_EQ(ErrorOf([&] { fs_.ReadFileWithinLimit(file_); }),
            u"Cannot open file \"" + file_ + u"\". The file is larger than 16 MiB.");

  // The settings file of that size is a failed load, and a save writes nothing over it.
  SettingsFile settings(fs_, file_);
  EXPECT_THROW(settings.Load(1033), Error);
  EXPECT_THROW(settings.Save(Settings{}), Error);
  EXPECT_EQ(fs_.FileSize(file_), kMaxReadFileBytes + 1);
  EXPECT_EQ(ErrorOf([&] { fs_.FileSize(folder_.Path() + u"missing.ini"); }).substr(0, 17),
            u"Cannot open file ");
}

TEST_F(Win32FileSystemTest, ATemporaryFileThatCannotBeMadeNamesTheSettingsFile) {
  PutFile(file_, kOld);
  ASSERT_TRUE(::CreateDirectoryW(win32::W(win32::TemporaryWritePath(file_)), nullptr));
  EXPECT_EQ(
      ErrorOf([&] { fs_.WriteFile(file_, "new"); }),
      u"Cannot create file \"" + file_ + u"\". " + win32::SystemErrorReason(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetFile(file_), kOld);
}

TEST_F(Win32FileSystemTest, AMissingFileCannotBeOpened) {
  EXPECT_EQ(
      ErrorOf([&] { fs_.ReadFile(file_); }),
      u"Cannot open file \"" + file_ + u"\". " + win32::SystemErrorReason(ERROR_FILE_NOT_FOUND));
}

// A missing folder is made (see above); one that cannot be made, because a file has its name,
// fails the write with the system's reason and leaves nothing behind.
TEST_F(Win32FileSystemTest, AFolderThatCannotBeMadeCannotBeWritten) {
  PutFile(folder_.Path() + u"blocker", "x");
  const std::u16string missing = folder_.Path() + u"blocker\\quilvex.ini";
  EXPECT_EQ(ErrorOf([&] { fs_.WriteFile(missing, kOld); }),
            u"Cannot create file \"" + missing + u"\". " +
                win32::SystemErrorReason(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(folder_.Names(), std::vector<std::u16string>{u"blocker"});
}

TEST_F(Win32FileSystemTest, TheMessagesCarryTheFullPath) {
  wchar_t current[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_TRUE(::SetCurrentDirectoryW(win32::W(folder_.Path())));
  PutFile(folder_.Path() + u"blocker", "x");
  const std::u16string message = ErrorOf([&] { fs_.WriteFile(u"blocker\\quilvex.ini", kOld); });
  ::SetCurrentDirectoryW(current);
  EXPECT_EQ(message, u"Cannot create file \"" + folder_.Path() + u"blocker\\quilvex.ini\". " +
                         win32::SystemErrorReason(ERROR_PATH_NOT_FOUND));
}

TEST_F(Win32FileSystemTest, AFileHeldByAnotherProcessIsNeitherReadNorChanged) {
  PutFile(file_, kOld);
  HelperProcess holder(L"hold", file_);
  ASSERT_TRUE(holder.Started());
  const std::u16string reason = win32::SystemErrorReason(ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ErrorOf([&] { fs_.ReadFile(file_); }),
            u"Cannot open file \"" + file_ + u"\". " + reason);
  EXPECT_EQ(ErrorOf([&] { fs_.WriteFile(file_, "new content"); }),
            u"Cannot create file \"" + file_ + u"\". " + reason);
  holder.End();
  EXPECT_EQ(GetFile(file_), kOld);
  EXPECT_EQ(folder_.Names(), OnlyTheFile());
}

// Backup and antivirus programs open the file for a moment without sharing it: a read or a save
// then waits for them to let go instead of failing at once.
TEST_F(Win32FileSystemTest, AFileHeldForAMomentIsReadAndSavedOnceItIsLetGo) {
  struct Case {
    const char* what;
    std::function<void()> action;
    std::string after;
  };
  std::string read;
  const Case cases[] = {
      {"read", [&] { read = fs_.ReadFile(file_); }, kOld},
      {"save", [&] { fs_.WriteFile(file_, "new content"); }, "new content"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutFile(file_, kOld);
    win32::UniqueFile held(::CreateFileW(win32::W(file_), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    std::thread letGo([&] {
      ::Sleep(300);
      held.Reset();
    });
    EXPECT_EQ(ErrorOf(c.action), u"<no error>");
    letGo.join();
    EXPECT_EQ(GetFile(file_), c.after);
    EXPECT_EQ(folder_.Names(), OnlyTheFile());
  }
  EXPECT_EQ(read, kOld);
}

TEST_F(Win32FileSystemTest, AReadOnlyFileIsReadButNotChanged) {
  PutFile(file_, kOld);
  ASSERT_TRUE(::SetFileAttributesW(win32::W(file_), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(fs_.ReadFile(file_), kOld);
  EXPECT_EQ(
      ErrorOf([&] { fs_.WriteFile(file_, "new content"); }),
      u"Cannot create file \"" + file_ + u"\". " + win32::SystemErrorReason(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetFile(file_), kOld);
  EXPECT_EQ(folder_.Names(), OnlyTheFile());
  EXPECT_EQ(::GetFileAttributesW(win32::W(file_)) & FILE_ATTRIBUTE_READONLY,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

TEST_F(Win32FileSystemTest, AFolderInPlaceOfTheFileIsNotReplaced) {
  ASSERT_TRUE(::CreateDirectoryW(win32::W(file_), nullptr));
  EXPECT_EQ(
      ErrorOf([&] { fs_.WriteFile(file_, "x"); }),
      u"Cannot create file \"" + file_ + u"\". " + win32::SystemErrorReason(ERROR_ACCESS_DENIED));
  EXPECT_EQ(folder_.Names(), OnlyTheFile());
}

TEST_F(Win32FileSystemTest, ASaveIntoAReadOnlyFileKeepsTheEditsPending) {
  PutFile(file_, kOld);
  ::SetFileAttributesW(win32::W(file_), FILE_ATTRIBUTE_READONLY);
  SettingsFile settings(fs_, file_, win32::SystemUpperCase);
  test::SettingsRows host;
  host.text[1] = u"unsaved";
  EXPECT_THROW(settings.Save(host.Value()), Error);
  EXPECT_EQ(GetFile(file_), kOld);
}

TEST_F(Win32FileSystemTest, SettingsSaveAndLoadThroughRealFiles) {
  SettingsFile settings(fs_, file_, win32::SystemUpperCase);
  test::SettingsRows host;
  host.text[3] = u"\u00C4rger {\\n} \U0001F600";
  host.hotKey[3] = 49201;
  host.methodIndex = 0;
  settings.Save(host.Value());
  const std::string bytes = GetFile(file_);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 406);

  // A hand edit in other letter cases, as the system folds them.
  PutFile(file_, bytes + "[\xC3\xA4rger]\r\nx=1\r\n");
  const test::SettingsRows loaded = test::SettingsRows::From(settings.Load(1033));
  EXPECT_EQ(loaded.text[3], host.text[3]);
  EXPECT_EQ(loaded.hotKey[3], 49201);
  EXPECT_EQ(loaded.methodIndex, 0);
  IniDocument doc(win32::SystemUpperCase);
  doc.LoadBytes(GetFile(file_));
  EXPECT_EQ(doc.ReadValue(u"\u00C4RGER", u"X"), u"1");
}

TEST_F(Win32FileSystemTest, ListsFilesOfTheMaskButNotFolders) {
  PutFile(folder_.Path() + u"a.lng", "1");
  PutFile(folder_.Path() + u"b.lng", "2");
  PutFile(folder_.Path() + u"c.txt", "3");
  ASSERT_TRUE(::CreateDirectoryW(win32::W(folder_.Path() + u"d.lng"), nullptr));
  std::vector<std::u16string> files = fs_.ListFiles(folder_.Path(), u"*.lng");
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::u16string>{folder_.Path() + u"a.lng", folder_.Path() + u"b.lng"}));
  EXPECT_TRUE(fs_.ListFiles(folder_.Path() + u"none\\", u"*.lng").empty());
}

TEST(SystemUpperCase, FoldsBeyondAscii) {
  EXPECT_EQ(win32::SystemUpperCase(u"string1 \u00E4\u00F6\u00FC \u0434\u0430"),
            u"STRING1 \u00C4\u00D6\u00DC \u0414\u0410");
  EXPECT_EQ(win32::SystemUpperCase(u""), u"");
}

}  // namespace
}  // namespace quilvex
