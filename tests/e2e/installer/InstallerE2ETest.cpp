// The per-user installer and its uninstaller, end to end, each case in a fresh Wine prefix of its
// own (run.sh): a silent install (files, shortcut, uninstall entry, the installed program running
// from there), an upgrade over a running copy with and without unsaved edits, and a silent
// uninstall that keeps the user's settings file or removes it when asked.
#include <gtest/gtest.h>

#include "tests/e2e/installer/InstallerDriver.h"

namespace quilvex::e2e {
namespace {

TEST_F(Installer, SilentInstallPutsTheFilesTheShortcutAndTheUninstallEntry) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));

  EXPECT_EQ(Bytes(InstalledExe()), Bytes(BuiltExe()));
  const std::wstring source = WinPath(QUILVEX_SOURCE_UNIX_PATH);
  std::vector<std::wstring> files = {L"quilvex.exe", L"README.txt", L"LICENSE.txt",
                                     L"uninstall.exe", kRecord};
  ASSERT_FALSE(ShippedLanguageFiles().empty());
  for (const std::wstring& lng : ShippedLanguageFiles()) {
    EXPECT_EQ(Bytes(InstallDir() + L"\\" + lng), Bytes(source + L"\\lang\\" + lng)) << lng;
    files.push_back(lng);
  }
  ULONGLONG total = 0;
  for (const std::wstring& f : files) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(
        ::GetFileAttributesExW((InstallDir() + L"\\" + f).c_str(), GetFileExInfoStandard, &data))
        << f;
    total += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

  // The Start-menu shortcut starts the installed program.
  ASSERT_TRUE(Exists(Shortcut()));
  EXPECT_EQ(ShortcutTarget(), InstalledExe());

  // The entry in the user's list of installed programs.
  const auto text = [](const wchar_t* name) {
    return RegText(HKEY_CURRENT_USER, kUninstallKey, name).value_or(L"(missing)");
  };
  // The uninstaller works in place ("_?=", last), so that its caller gets its exit code.
  const std::wstring uninstaller = L"\"" + InstallDir() + L"\\uninstall.exe\"";
  const std::wstring inPlace = L" _?=" + InstallDir();
  EXPECT_EQ(text(L"DisplayName"), L"TQ Quilvex");
  EXPECT_EQ(text(L"DisplayVersion"), VersionText());
  EXPECT_EQ(text(L"Publisher"), L"TQ Quilvex developers");
  EXPECT_EQ(text(L"DisplayIcon"), L"\"" + InstalledExe() + L"\",0");
  EXPECT_EQ(text(L"UninstallString"), uninstaller + inPlace);
  EXPECT_EQ(text(L"QuietUninstallString"), uninstaller + L" /S" + inPlace);
  // In KiB, from the files the installer put there.
  const auto size = RegNumber(kUninstallKey, L"EstimatedSize");
  ASSERT_TRUE(size);
  EXPECT_GE(*size, total / 1024);
  EXPECT_LE(*size, total / 1024 + files.size());
}

TEST_F(Installer, CarriesTheProgramsVersionAndAsksForNoAdministratorRights) {
  EXPECT_EQ(W(win32::FileVersionText(win32::U16(SetupExe().c_str()))),
            W(win32::FileVersionText(win32::U16(BuiltExe().c_str()))));
  EXPECT_FALSE(VersionText().empty());

  HMODULE setup = ::LoadLibraryExW(SetupExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(setup, nullptr);
  HRSRC res = ::FindResourceW(setup, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(res, nullptr);
  const std::string manifest(static_cast<const char*>(::LockResource(::LoadResource(setup, res))),
                             ::SizeofResource(setup, res));
  ::FreeLibrary(setup);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
}

TEST_F(Installer, InstalledProgramRunsFromItsFolderWithItsIconAndKeepsItsSettingsInAppData) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  Installed q;
  ASSERT_TRUE(q.WaitReady());
  EXPECT_TRUE(IconPresent(q.Form()));
  EXPECT_TRUE(WaitUntil([] { return BalloonShown(kBalloonHint); }))
      << "a first start shows the balloon";

  ASSERT_TRUE(q.OpenSettings());
  q.EditSlot(1, L"installed");
  // Closing the window asks; Yes saves.
  ::PostMessageW(q.Form(), WM_CLOSE, 0, 0);
  HWND question = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (question = BoxOf(q.Proc().Id(), L"Save changes?")); }));
  e2e::Press(question, IDYES);
  ASSERT_TRUE(WaitUntil(
      [] { return Bytes(SettingsFilePath()).find("Text=installed") != std::string::npos; }));
  EXPECT_EQ(SettingsFilePath().rfind(Folder(CSIDL_APPDATA), 0), 0u);
  EXPECT_FALSE(Exists(InstallDir() + L"\\quilvex.ini"));

  q.Command(external::kExitCommand);
  EXPECT_EQ(q.Proc().Wait(10000), std::optional<DWORD>(0));
}

TEST_F(Installer, UpgradeOverARunningCopyAsksItToExitAndReplacesIt) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  // An older program in place: the same one with bytes appended, which still runs.
  {
    HANDLE h = ::CreateFileW(InstalledExe().c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ::WriteFile(h, "older copy", 10, &n, nullptr);
    ::CloseHandle(h);
  }
  ASSERT_NE(Bytes(InstalledExe()), Bytes(BuiltExe()));
  Installed q;
  ASSERT_TRUE(q.WaitReady());

  EXPECT_EQ(RunSetup(), std::optional<DWORD>(0));
  // It ended through its own Exit (exit code 0), before its file was replaced.
  EXPECT_EQ(q.Proc().Wait(5000), std::optional<DWORD>(0));
  EXPECT_EQ(Bytes(InstalledExe()), Bytes(BuiltExe()));
}

TEST_F(Installer, UpgradeOverACopyWithUnsavedEditsLetsItAskItsQuestionFirst) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  Installed q;
  ASSERT_TRUE(q.WaitReady());
  ASSERT_TRUE(q.OpenSettings());
  q.EditSlot(2, L"unsaved edit");

  Process setup(L"\"" + SetupExe() + L"\" /S");
  HWND question = nullptr;
  ASSERT_TRUE(
      WaitUntil([&] { return (question = BoxOf(q.Proc().Id(), L"Save changes?")); }, 20000));
  // The setup waits for the answer; the program is still there.
  ::Sleep(1000);
  EXPECT_TRUE(setup.Running());
  EXPECT_TRUE(q.Proc().Running());

  e2e::Press(question, IDYES);
  EXPECT_EQ(q.Proc().Wait(10000), std::optional<DWORD>(0));
  EXPECT_EQ(setup.Wait(60000), std::optional<DWORD>(0));
  EXPECT_NE(Bytes(SettingsFilePath()).find("Text=unsaved edit"), std::string::npos);
  EXPECT_EQ(Bytes(InstalledExe()), Bytes(BuiltExe()));
}

TEST_F(Installer, SetupStopsWhenTheRunningCopyDoesNotExit) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  Installed q;
  ASSERT_TRUE(q.WaitReady());
  ASSERT_TRUE(q.OpenSettings());
  q.EditSlot(3, L"still open");

  // The question stays unanswered: a silent setup gives up after its waiting time, changes
  // nothing and says so by its exit code; the program is left running, with its question.
  EXPECT_EQ(RunSetup(L"/S /WAIT=3"), std::optional<DWORD>(kExitStillRunning));
  EXPECT_TRUE(q.Proc().Running());
  HWND question = BoxOf(q.Proc().Id(), L"Save changes?");
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(KeyExists(kUninstallKey));

  e2e::Press(question, IDNO);
  EXPECT_EQ(q.Proc().Wait(10000), std::optional<DWORD>(0));
}

// The same for a silent uninstall, as the list of programs (and winget) runs it: it waits for the
// uninstaller's own result, which says that nothing was removed.
TEST_F(Installer, SilentUninstallReportsARunningCopyThatDoesNotExit) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  Installed q;
  ASSERT_TRUE(q.WaitReady());
  ASSERT_TRUE(q.OpenSettings());
  q.EditSlot(3, L"still open");

  auto command = RegText(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
  ASSERT_TRUE(command);
  const size_t at = command->find(L" /S");
  ASSERT_NE(at, std::wstring::npos) << Utf8(*command);
  command->insert(at + 3, L" /WAIT=3");
  Process uninstaller(*command);
  // It does not end before its waiting time is over: it does the work itself.
  ::Sleep(1500);
  EXPECT_TRUE(uninstaller.Running());
  EXPECT_EQ(uninstaller.Wait(60000), std::optional<DWORD>(kExitStillRunning));
  EXPECT_TRUE(q.Proc().Running());
  EXPECT_TRUE(Exists(InstalledExe()));
  EXPECT_TRUE(Exists(InstallDir() + L"\\uninstall.exe"));
  EXPECT_TRUE(KeyExists(kUninstallKey));

  e2e::Press(BoxOf(q.Proc().Id(), L"Save changes?"), IDNO);
  EXPECT_EQ(q.Proc().Wait(10000), std::optional<DWORD>(0));
  ASSERT_TRUE(RunQuietUninstall());
  EXPECT_FALSE(Exists(InstallDir()));
}

TEST_F(Installer, SilentUninstallRemovesTheProgramButKeepsTheSettingsFile) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  // The program itself writes the Run value: "Starting with Windows" turned on, then Exit.
  {
    Installed q;
    ASSERT_TRUE(q.WaitReady());
    q.Command(TrayMenu::kCmdAutoRun);
    q.Command(external::kExitCommand);
    ASSERT_EQ(q.Proc().Wait(10000), std::optional<DWORD>(0));
  }
  const std::u16string installedExe = win32::U16(InstalledExe().c_str());
  ASSERT_EQ(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue), W(AutoRunCommandLine(installedExe)));
  WriteBytes(SettingsFilePath(), "\xEF\xBB\xBF[Settings]\r\nMethod=2\r\n");

  // Uninstalling while the program runs: it is asked to exit first.
  Installed q;
  ASSERT_TRUE(q.WaitReady());
  ASSERT_TRUE(RunQuietUninstall());
  EXPECT_EQ(q.Proc().Wait(10000), std::optional<DWORD>(0));

  EXPECT_FALSE(Exists(InstalledExe()));
  EXPECT_FALSE(Exists(InstallDir()));
  EXPECT_FALSE(Exists(Shortcut()));
  EXPECT_FALSE(KeyExists(kUninstallKey));
  EXPECT_FALSE(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue));
  EXPECT_EQ(Bytes(SettingsFilePath()), "\xEF\xBB\xBF[Settings]\r\nMethod=2\r\n");
}

// What the settings folder holds before an uninstall with "remove my settings" ticked, and what
// must be left of it.
struct SettingsFolderCase {
  const char* name;
  Files before;
  Files after;  // empty: the folder is gone
  friend void PrintTo(const SettingsFolderCase& c, std::ostream* os) { *os << c.name; }
};

class RemoveSettings : public Installer,
                       public ::testing::WithParamInterface<SettingsFolderCase> {};

// The uninstaller's window, its components page with the box for the settings file, and the
// buttons, driven as a user would: Space ticks the box, the first button goes on.
TEST_P(RemoveSettings, RemovesOurSettingsFilesAndTheFolderOnlyWhenNothingElseIsInIt) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  PutFiles(SettingsFolder(), GetParam().before);
  const auto command = RegText(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString");
  ASSERT_TRUE(command);
  Process uninstaller(*command);
  const std::wstring title = L"TQ Quilvex " + VersionText() + L" Uninstall";
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (window = WizardWindow(title)) != nullptr; }, 20000));
  EndWizardProcess leftover{window};
  HWND tree = nullptr;
  ASSERT_TRUE(
      WaitUntil([&] { return (tree = PageControl(window, WC_TREEVIEWW, nullptr)) != nullptr; }));
  const auto item = ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  ASSERT_NE(item, 0);

  // The box says that an unzipped copy uses the file too, and the README quotes it exactly.
  const std::string labelText = Utf8(TreeItemText(tree, item));
  EXPECT_NE(labelText.find("unzipped copy"), std::string::npos) << labelText;
  EXPECT_NE(Bytes(WinPath(QUILVEX_SOURCE_UNIX_PATH) + L"\\README.md").find('"' + labelText + '"'),
            std::string::npos)
      << "README.md does not quote the box: " << labelText;

  // Space ticks the selected item's box. The state image shows the tick: 1 unticked, 2 ticked.
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, item);
  const auto ticked = [&] {
    return (::SendMessageW(tree, TVM_GETITEMSTATE, item, TVIS_STATEIMAGEMASK) >> 12) == 2;
  };
  ::PostMessageW(tree, WM_KEYDOWN, VK_SPACE, 0);
  ::PostMessageW(tree, WM_KEYUP, VK_SPACE, 0xC0000000);
  ASSERT_TRUE(WaitUntil(ticked));
  ::PostMessageW(window, WM_COMMAND, IDOK, 0);  // Uninstall
  ASSERT_TRUE(WaitUntil([] { return !KeyExists(kUninstallKey); }, 30000));
  // Close, once, when the last page allows it.
  EXPECT_TRUE(
      WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(window, IDOK)) != FALSE; }, 20000))
      << "the last page does not let the uninstaller close";
  ::PostMessageW(window, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(window); }, 20000));
  EXPECT_EQ(uninstaller.Wait(20000), std::optional<DWORD>(0));

  // The uninstaller's own file goes once it has ended, by a copy of it that waits for that.
  EXPECT_TRUE(WaitUntil([] { return !Exists(InstallDir()); }, 20000));
  EXPECT_EQ(ReadFiles(SettingsFolder()), GetParam().after);
  EXPECT_EQ(Exists(SettingsFolder()), !GetParam().after.empty());
}

const std::string kSettings = "\xEF\xBB\xBF[Settings]\r\nMethod=2\r\n";

INSTANTIATE_TEST_SUITE_P(
    Uninstall, RemoveSettings,
    ::testing::Values(
        // A save that was interrupted left its temporary file beside the settings file.
        SettingsFolderCase{"LeftoverTemporaryFile",
                           {{L"quilvex.ini", kSettings}, {L"quilvex.ini.tmp", "[Settings]"}},
                           {}},
        // A file the user keeps there is not ours: it stays, and so does the folder.
        SettingsFolderCase{"UsersOwnFile",
                           {{L"quilvex.ini", kSettings},
                            {L"quilvex.ini.tmp", "[Settings]"},
                            {L"my snippets backup.ini", kSettings}},
                           {{L"my snippets backup.ini", kSettings}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The installer's pages, driven as a user would: Next through them, then on the last page both
// boxes ticked, "start now" and "start with Windows". An unzipped copy elsewhere started with
// Windows until now: the box is about the installed copy, so it shows unticked, and ticked it
// makes the installed copy the one that starts.
}  // namespace
}  // namespace quilvex::e2e
