// The record of the installed files and what the uninstaller takes from it, end to end, each case
// in a fresh Wine prefix of its own (run.sh): a record altered to name the user's files (by a
// wildcard, a trailing dot or space, a short name, a name this version does not install, a path out
// of the folder) removes none of them; a recorded file that cannot be removed keeps the record, the
// uninstaller and its entry, and a later run removes what was left.
#include <gtest/gtest.h>

#include "tests/e2e/installer/InstallerDriver.h"

namespace quilvex::e2e {
namespace {

const char kRecordHeader[] = "; TQ Quilvex Setup: the files it installed in this folder\r\n";

// A settings file kept beside the program, and other files of the user's.
const std::string kKeptSettings = "\xEF\xBB\xBF[Settings]\r\nMethod=2\r\n";
const Files kUsersFiles = {{L"quilvex.ini", kKeptSettings},
                           {L"My snippets backup.ini", kKeptSettings},
                           {L"notes.txt", "the user's notes\r\n"}};

struct RecordCase {
  const char* name;
  // The lines added to the record; "<short>" stands for the short name of the user's
  // "My snippets backup.ini".
  std::vector<std::string> lines;
  friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class AlteredRecord : public Installer, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(AlteredRecord, RemovesOnlyTheFilesThisVersionInstalled) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  PutFiles(InstallDir(), kUsersFiles);
  // A file beside the folder, for a path that leaves it.
  const std::wstring outside = InstallDir() + L"\\..\\outside.txt";
  WriteFileBytes(outside, "beside the program's folder");

  std::string record = Bytes(InstallDir() + L"\\" + kRecord);
  ASSERT_EQ(record.rfind(kRecordHeader, 0), 0u) << record;
  for (const std::string& line : GetParam().lines) {
    if (line == "<short>") {
      wchar_t shortPath[MAX_PATH] = {};
      ASSERT_NE(::GetShortPathNameW((InstallDir() + L"\\My snippets backup.ini").c_str(), shortPath,
                                    MAX_PATH),
                0u);
      const std::wstring shortName = std::wstring(shortPath).substr(InstallDir().size() + 1);
      ASSERT_NE(shortName, L"My snippets backup.ini");
      record += Utf8(shortName) + "\r\n";
    } else {
      record += line + "\r\n";
    }
  }
  WriteFileBytes(InstallDir() + L"\\" + kRecord, record);

  EXPECT_TRUE(RunQuietUninstall());
  // The user's files stay, byte for byte, and only they.
  EXPECT_EQ(ReadFiles(InstallDir()), kUsersFiles);
  EXPECT_EQ(Bytes(outside), "beside the program's folder");
  EXPECT_FALSE(Exists(Shortcut()));
}

INSTANTIATE_TEST_SUITE_P(
    Record, AlteredRecord,
    ::testing::Values(
        RecordCase{"Wildcards", {"*", "*.ini", "quilvex.?ni", "*.*"}},
        // The system trims a trailing dot or space: "quilvex.ini." is quilvex.ini.
        RecordCase{"TrailingDotOrSpace", {"quilvex.ini.", "quilvex.ini ", "notes.txt. "}},
        RecordCase{"ShortName", {"<short>"}},
        // A plain name, but of no file this version installs: the settings file beside the exe.
        RecordCase{"NameThisVersionDoesNotInstall", {"quilvex.ini", "notes.txt"}},
        RecordCase{"PathOutOfTheFolder", {"..\\outside.txt", "C:..\\outside.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file held open by another program (a scanner, say) without leave to delete it.
TEST_F(Installer, RecordedFileThatCannotBeRemovedKeepsTheRecordAndTheUninstaller) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  const std::wstring held = InstallDir() + L"\\README.txt";
  win32::UniqueKernelHandle holder(::CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                 nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);

  const auto command = RegText(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
  ASSERT_TRUE(command);
  EXPECT_EQ(RunUninstaller(*command), std::optional<DWORD>(kExitFilesLeft));
  // The others went; the held one, its record and the uninstaller with its entry stay.
  EXPECT_EQ(Listing(InstallDir()),
            (std::vector<std::wstring>{L"README.txt", kRecord, L"uninstall.exe"}));
  EXPECT_EQ(Bytes(InstallDir() + L"\\" + kRecord), std::string(kRecordHeader) + "README.txt\r\n");
  EXPECT_TRUE(KeyExists(kUninstallKey));
  EXPECT_FALSE(Exists(Shortcut())) << "the shortcut starts a program that is gone";

  // Let go, the next run removes the rest.
  holder = win32::UniqueKernelHandle();
  ASSERT_TRUE(RunQuietUninstall());
  EXPECT_FALSE(Exists(InstallDir()));
}

// The program held by a copy that runs from another path (the folder reached through another
// name): its file cannot be removed, so the shortcut and the Run value that start it stay too.
TEST_F(Installer, ProgramFileThatCannotBeRemovedKeepsItsShortcutAndRunValue) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  const std::wstring run = L"\"" + InstalledExe() + L"\" /t";
  SetRunValue(run);
  win32::UniqueKernelHandle holder(::CreateFileW(
      InstalledExe().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);

  const auto command = RegText(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
  ASSERT_TRUE(command);
  EXPECT_EQ(RunUninstaller(*command), std::optional<DWORD>(kExitFilesLeft));
  EXPECT_EQ(Bytes(InstallDir() + L"\\" + kRecord), std::string(kRecordHeader) + "quilvex.exe\r\n");
  EXPECT_TRUE(Exists(InstallDir() + L"\\uninstall.exe"));
  EXPECT_TRUE(SamePath(ShortcutTarget(), InstalledExe())) << Utf8(ShortcutTarget());
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue), run);

  holder = win32::UniqueKernelHandle();
  ASSERT_TRUE(RunQuietUninstall());
  EXPECT_FALSE(Exists(InstallDir()));
  EXPECT_FALSE(Exists(Shortcut()));
  EXPECT_FALSE(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue));
}

}  // namespace
}  // namespace quilvex::e2e
