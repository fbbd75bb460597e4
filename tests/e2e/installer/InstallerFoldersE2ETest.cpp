// The installer's folders and last page, end to end, each case in a fresh Wine prefix of its own
// (run.sh): the folder it picks and the files of other programs it leaves alone, the last page
// that starts the program and with Windows, and an old uninstaller after a newer install.
#include <gtest/gtest.h>

#include "tests/e2e/installer/InstallerDriver.h"

namespace quilvex::e2e {
namespace {

TEST_F(Installer, LastPageStartsTheProgramAndMakesTheRunValueStartTheInstalledCopy) {
  SetRunValue(L"\"C:\\Users\\Public\\Unzipped\\TQ Quilvex\\quilvex.exe\" /t");
  Process setup(L"\"" + SetupExe() + L"\"");
  const std::wstring title = L"TQ Quilvex " + VersionText() + L" Setup";
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (window = WizardWindow(title)) != nullptr; }, 20000));
  const wchar_t kAutoRunBox[] = L"Start TQ Quilvex with Windows";
  // Next once on every page but the one that installs (it goes on by itself) and the last one.
  // A page is judged only once it is built: a sent message returns when the setup takes messages
  // again, after the page it was making is complete. A page is pressed when it is still the one
  // shown after a second such round, so that a page whose making began after the first look (the
  // last page, made by itself once the installing is done) is judged by its controls; seen half
  // made, it shows none of its boxes, and a Next would press Finish. A second Next on a page that
  // is slow to go would arrive on the page after it.
  const auto page = [&] { return ::FindWindowExW(window, nullptr, L"#32770", nullptr); };
  const auto built = [&] {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
  };
  HWND autoRun = nullptr;
  HWND pressed = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (!built())
          return false;
        HWND shown = page();
        if ((autoRun = PageControl(window, L"Button", kAutoRunBox)) != nullptr)
          return true;
        if (!shown || shown == pressed ||
            ::FindWindowExW(shown, nullptr, PROGRESS_CLASSW, nullptr) ||
            !::IsWindowEnabled(::GetDlgItem(window, IDOK)) || !built() || page() != shown ||
            PageControl(window, L"Button", kAutoRunBox))
          return false;
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);  // Next, I Agree, Install
        pressed = shown;
        return false;
      },
      60000));
  HWND startNow = PageControl(window, L"Button", L"Start TQ Quilvex now");
  ASSERT_NE(startNow, nullptr);
  // The boxes are there before the page has set them: a sent message returns once it has.
  DWORD_PTR idle = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &idle));
  EXPECT_EQ(::SendMessageW(startNow, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(autoRun, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ::SendMessageW(autoRun, BM_SETCHECK, BST_CHECKED, 0);
  ::PostMessageW(window, WM_COMMAND, IDOK, 0);  // Finish
  ASSERT_EQ(setup.Wait(20000), std::optional<DWORD>(0));

  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue),
            W(AutoRunCommandLine(win32::U16(InstalledExe().c_str()))));
  // The program started from its folder.
  HWND form = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] { return (form = ::FindWindowW(external::kMainWindowClass, nullptr)) != nullptr; },
      15000));
  DWORD pid = 0;
  ::GetWindowThreadProcessId(form, &pid);
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
  ASSERT_NE(process, nullptr);
  wchar_t image[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  ::QueryFullProcessImageNameW(process, 0, image, &size);
  EXPECT_EQ(::lstrcmpiW(image, InstalledExe().c_str()), 0) << image;
  // Started by the shell of the signed-in user, not as a child of Setup (which may run elevated).
  const DWORD parent = ParentOf(pid);
  EXPECT_NE(parent, setup.Id());
  EXPECT_EQ(::lstrcmpiW(ProgramOf(parent).c_str(), L"explorer.exe"), 0) << Utf8(ProgramOf(parent));
  ASSERT_TRUE(WaitUntil([&] { return IconPresent(form); }, 15000));
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
  ::PostMessageW(form, WM_COMMAND, external::kExitCommand, 0);
  EXPECT_EQ(::WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  ::CloseHandle(process);
  // The program found the value at its start and, with the mark unchanged, left it as it was.
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue),
            W(AutoRunCommandLine(win32::U16(InstalledExe().c_str()))));
}

TEST_F(Installer, UninstallLeavesARunValueThatStartsAnotherCopy) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  const std::wstring other = L"\"C:\\Tools\\TQ Quilvex\\quilvex.exe\" /t";
  SetRunValue(other);
  ASSERT_TRUE(RunQuietUninstall());
  EXPECT_FALSE(Exists(InstalledExe()));
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue), other);
}

// A folder users pick for their tools: other programs' files, of the names ours have too.
TEST_F(Installer, FolderOfOtherProgramsGetsAFolderOfOursAndIsLeftByteForByte) {
  const std::wstring tools = L"C:\\Tools";
  PutFiles(tools, kOtherProgram);

  ASSERT_EQ(RunSetup(L"/S /D=" + tools), std::optional<DWORD>(0));
  const std::wstring installed = tools + L"\\TQ Quilvex";
  EXPECT_EQ(Bytes(installed + L"\\quilvex.exe"), Bytes(BuiltExe()));
  EXPECT_TRUE(Exists(installed + L"\\uninstall.exe"));
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kUninstallKey, L"InstallLocation"), installed);
  EXPECT_TRUE(SamePath(ShortcutTarget(), installed + L"\\quilvex.exe")) << ShortcutTarget();
  EXPECT_EQ(ReadFiles(tools), kOtherProgram);

  ASSERT_TRUE(RunQuietUninstall());
  EXPECT_FALSE(Exists(installed));
  EXPECT_EQ(Listing(tools),
            (std::vector<std::wstring>{L"LICENSE.txt", L"README.txt", L"uninstall.exe"}));
  EXPECT_EQ(ReadFiles(tools), kOtherProgram);
}

// The chosen folder holds other files, and so does the "TQ Quilvex" folder inside it (an
// unzipped copy): there is nowhere to install without overwriting, so nothing is written.
TEST_F(Installer, FolderWhoseOwnFolderOfThatNameIsTakenTooIsRefused) {
  const std::wstring tools = L"C:\\Tools";
  const Files unzipped = {{L"quilvex.exe", "MZ an unzipped copy"},
                          {L"README.txt", "The unzipped copy's read-me\r\n"}};
  PutFiles(tools, kOtherProgram);
  PutFiles(tools + L"\\TQ Quilvex", unzipped);

  EXPECT_EQ(RunSetup(L"/S /D=" + tools), std::optional<DWORD>(kExitFolderTaken));
  EXPECT_EQ(ReadFiles(tools), kOtherProgram);
  EXPECT_EQ(ReadFiles(tools + L"\\TQ Quilvex"), unzipped);
  EXPECT_EQ(Listing(tools + L"\\TQ Quilvex"),
            (std::vector<std::wstring>{L"README.txt", L"quilvex.exe"}));
  EXPECT_FALSE(KeyExists(kUninstallKey));
  EXPECT_FALSE(Exists(Shortcut()));
}

// A folder the program goes into as it is, and what it holds before the install.
struct FolderCase {
  const char* name;
  const wchar_t* folder;
  // Makes the folder's state before the install: nothing, an empty folder, an earlier install.
  void (*prepare)(const std::wstring& folder);
  Files leftByUninstall;  // empty: the folder is gone
  friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

class InstallFolder : public Installer, public ::testing::WithParamInterface<FolderCase> {};

// A file the user put beside an earlier install: a translation of their own.
const Files kUsersTranslation = {{L"my-language.lng", "the user's own translation"}};

void EarlierInstall(const std::wstring& folder) {
  ASSERT_EQ(RunSetup(L"/S /D=" + folder), std::optional<DWORD>(0));
  PutFiles(folder, kUsersTranslation);
}

TEST_P(InstallFolder, GetsTheProgramItselfAndLosesOnlyOurFilesOnUninstall) {
  const std::wstring folder = GetParam().folder;
  GetParam().prepare(folder);
  if (HasFatalFailure())
    return;

  ASSERT_EQ(RunSetup(L"/S /D=" + folder), std::optional<DWORD>(0));
  EXPECT_EQ(Bytes(folder + L"\\quilvex.exe"), Bytes(BuiltExe()));
  EXPECT_FALSE(Exists(folder + L"\\TQ Quilvex")) << "installed into a folder inside it";
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kUninstallKey, L"InstallLocation"), folder);

  ASSERT_TRUE(RunQuietUninstall());
  EXPECT_EQ(ReadFiles(folder), GetParam().leftByUninstall);
  EXPECT_EQ(Exists(folder), !GetParam().leftByUninstall.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, InstallFolder,
    ::testing::Values(
        FolderCase{"NewFolder", L"C:\\Apps\\New\\Quilvex", [](const std::wstring&) {}, {}},
        FolderCase{
            "EmptyFolder", L"C:\\Apps\\Empty", [](const std::wstring& f) { PutFiles(f, {}); }, {}},
        FolderCase{"EarlierInstall", L"C:\\Apps\\Quilvex", EarlierInstall, kUsersTranslation},
        // An install by a setup that kept no record of its files: the uninstall entry names the
        // folder and its uninstaller is there.
        FolderCase{"EarlierInstallWithoutRecord",
                   L"C:\\Apps\\Old",
                   [](const std::wstring& f) {
                     ASSERT_EQ(RunSetup(L"/S /D=" + f), std::optional<DWORD>(0));
                     ASSERT_TRUE(::DeleteFileW((f + L"\\" + kRecord).c_str()));
                   },
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A newer install went to another folder; the uninstaller left in the first one is run later.
TEST_F(Installer, OldUninstallerLeavesTheNewerInstallsEntryShortcutAndRunValue) {
  const std::wstring oldFolder = L"C:\\Apps\\Old Quilvex";
  const std::wstring newFolder = L"C:\\Apps\\New Quilvex";
  ASSERT_EQ(RunSetup(L"/S /D=" + oldFolder), std::optional<DWORD>(0));
  ASSERT_EQ(RunSetup(L"/S /D=" + newFolder), std::optional<DWORD>(0));
  const std::wstring newRun = L"\"" + newFolder + L"\\quilvex.exe\" /t";
  SetRunValue(newRun);
  ASSERT_EQ(RegText(HKEY_CURRENT_USER, kUninstallKey, L"InstallLocation"), newFolder);

  EXPECT_EQ(RunUninstaller(L"\"" + oldFolder + L"\\uninstall.exe\" /S"), std::optional<DWORD>(0));
  // Its own files go in every case.
  EXPECT_FALSE(Exists(oldFolder));
  // The newer install's entry, shortcut and Run value stay.
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kUninstallKey, L"InstallLocation"), newFolder);
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString"),
            L"\"" + newFolder + L"\\uninstall.exe\" _?=" + newFolder);
  EXPECT_TRUE(SamePath(ShortcutTarget(), newFolder + L"\\quilvex.exe")) << ShortcutTarget();
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue), newRun);
  EXPECT_EQ(Bytes(newFolder + L"\\quilvex.exe"), Bytes(BuiltExe()));

  // The newer install's own uninstaller removes them.
  ASSERT_TRUE(RunQuietUninstall());
  EXPECT_FALSE(Exists(newFolder));
  EXPECT_FALSE(Exists(Shortcut()));
  EXPECT_FALSE(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue));
}

}  // namespace
}  // namespace quilvex::e2e
