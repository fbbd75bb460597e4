// Who may change the installed program, and whose it is, end to end, each case in a fresh Wine
// prefix of its own (run.sh): the access lists of the folders the installer makes outside the
// user's profile, read back with the system's own functions, and the folders it leaves as they
// were; Setup run as administrator, which says so on its first page and may be stopped there.
#include <gtest/gtest.h>

#include "tests/e2e/installer/InstallerDriver.h"

namespace quilvex::e2e {
namespace {

// A folder given to the installer, what is there before, and the folders it must make private.
struct AccessCase {
  const char* name;
  std::wstring folder;     // "" : the default folder, in the user's profile; a leading
                           // "<profile>" stands for the profile's folder
  std::wstring existing;   // a folder with another program's files, made before the install
  std::wstring installed;  // where the program goes ("" : the folder given)
  std::vector<std::wstring> madePrivate;
  friend void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }
};

class FolderAccess : public Installer, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(FolderAccess, FoldersMadeOutsideTheProfileAreTheUsersSystemsAndAdministratorsOnly) {
  const AccessCase& c = GetParam();
  std::optional<AccessList> existingBefore;
  if (!c.existing.empty()) {
    PutFiles(c.existing, kOtherProgram);
    existingBefore = ReadAccessList(c.existing);
    ASSERT_TRUE(existingBefore);
  }
  std::wstring folder = c.folder.empty() ? InstallDir() : c.folder;
  const std::wstring profile = L"<profile>";
  if (folder.rfind(profile, 0) == 0)
    folder = Folder(CSIDL_PROFILE) + folder.substr(profile.size());
  // A folder made the ordinary way beside the default install folder: what a folder there gets
  // when nobody changes its access.
  const std::wstring programs = Folder(CSIDL_LOCAL_APPDATA) + L"\\Programs";
  const std::wstring sibling = programs + L"\\Made by the test";
  ::SHCreateDirectoryExW(nullptr, sibling.c_str(), nullptr);

  ASSERT_EQ(RunSetup(c.folder.empty() ? L"/S" : L"/S /D=" + folder), std::optional<DWORD>(0));
  const std::wstring installed = c.installed.empty() ? folder : c.installed;
  ASSERT_TRUE(Exists(installed + L"\\quilvex.exe"));

  for (const std::wstring& made : c.madePrivate)
    EXPECT_TRUE(Private(made));
  if (existingBefore) {
    const auto after = ReadAccessList(c.existing);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text, existingBefore->text) << "the folder that was there was changed";
  }
  if (c.folder.empty()) {
    // Inside the profile: the folder keeps what it inherits, as a folder made there by anyone.
    const auto installed = ReadAccessList(folder);
    const auto ordinary = ReadAccessList(sibling);
    ASSERT_TRUE(installed && ordinary);
    EXPECT_EQ(installed->text, ordinary->text);
    EXPECT_EQ(installed->isProtected, ordinary->isProtected);
  }
  // The program's file takes the folder's list (Windows passes it on; Wine gives a new file
  // its Unix permission bits only, so it is checked where the system keeps access lists).
  if (SystemKeepsAccessLists() && !c.madePrivate.empty()) {
    const auto exe = ReadAccessList(installed + L"\\quilvex.exe");
    ASSERT_TRUE(exe);
    for (const auto& e : exe->entries) {
      if (e.type == ACCESS_ALLOWED_ACE_TYPE) {
        EXPECT_TRUE(e.sid == UserSid() || e.sid == kSystemSid || e.sid == kAdministratorsSid)
            << Utf8(exe->text);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Access, FolderAccess,
                         ::testing::Values(
                             // Every folder made on the way is the user's: another user who could
                             // rename C:\Apps could put a folder of his own in its place.
                             AccessCase{"NewFolderAndItsParents",
                                        L"C:\\Apps\\New\\Quilvex",
                                        L"",
                                        L"",
                                        {L"C:\\Apps", L"C:\\Apps\\New", L"C:\\Apps\\New\\Quilvex"}},
                             // A name that begins with the profile's folder but leaves it by ".."
                             // is judged by the folder it resolves to.
                             AccessCase{"DotDotOutOfTheProfile",
                                        L"<profile>\\..\\..\\Apps\\Quilvex",
                                        L"",
                                        L"C:\\Apps\\Quilvex",
                                        {L"C:\\Apps", L"C:\\Apps\\Quilvex"}},
                             // A folder of other programs gets a folder of ours, which is private;
                             // the folder of the other programs is left as it was.
                             AccessCase{"FolderOfOtherPrograms",
                                        L"C:\\Tools",
                                        L"C:\\Tools",
                                        L"C:\\Tools\\TQ Quilvex",
                                        {L"C:\\Tools\\TQ Quilvex"}},
                             AccessCase{"DefaultFolderInTheProfile", L"", L"", L"", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Setup started with an elevated token or with the same user's limited one.
struct RightsCase {
  const char* name;
  bool elevated;
  friend void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }
};

class SetupRights : public Installer, public ::testing::WithParamInterface<RightsCase> {};

// The first page tells an elevated Setup's user for whom it installs; Cancel there stops it with
// nothing installed.
TEST_P(SetupRights, FirstPageSaysWhenSetupRunsAsAdministratorAndCancelStops) {
  win32::UniqueKernelHandle limited;
  if (GetParam().elevated) {
    if (!Elevated())
      GTEST_SKIP() << "this test process is not elevated";
  } else if (Elevated()) {
    limited = LimitedToken();
    ASSERT_TRUE(limited) << "no limited token linked to this process's elevated one";
  }
  Process setup(L"\"" + SetupExe() + L"\"", limited.Get());
  ASSERT_TRUE(setup.Started());
  const std::wstring title = L"TQ Quilvex " + VersionText() + L" Setup";
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (window = WizardWindow(title)) != nullptr; }, 20000));
  std::wstring text;
  ASSERT_TRUE(WaitUntil(
      [&] {
        DWORD_PTR idle = 0;
        ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &idle);
        text = PageText(window);
        return text.find(L"Setup will install") != std::wstring::npos ||
               text.find(L"administrator rights") != std::wstring::npos;
      },
      20000))
      << Utf8(text);
  wchar_t user[256] = {};
  DWORD size = 256;
  ::GetUserNameW(user, &size);
  if (GetParam().elevated) {
    EXPECT_NE(text.find(L"Setup is running with administrator rights, as the user " +
                        std::wstring(user) + L"."),
              std::wstring::npos)
        << Utf8(text);
    EXPECT_NE(text.find(L"click Cancel"), std::wstring::npos) << Utf8(text);
  } else {
    EXPECT_EQ(text.find(L"administrator rights, as"), std::wstring::npos) << Utf8(text);
  }

  // Cancel, and Yes to "Are you sure you want to quit?".
  ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  HWND question = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (HWND h = ::FindWindowW(L"#32770", nullptr); h && !question;
             h = ::FindWindowExW(nullptr, h, L"#32770", nullptr)) {
          DWORD owner = 0;
          ::GetWindowThreadProcessId(h, &owner);
          if (owner == setup.Id() && h != window && ::IsWindowVisible(h) && ::GetDlgItem(h, IDYES))
            question = h;
        }
        return question != nullptr;
      },
      10000));
  e2e::Press(question, IDYES);
  // The installer system's own code for a cancel by the user.
  EXPECT_EQ(setup.Wait(20000), std::optional<DWORD>(1));
  EXPECT_FALSE(KeyExists(kUninstallKey));
  EXPECT_FALSE(Exists(InstallDir()));
}

INSTANTIATE_TEST_SUITE_P(Rights, SetupRights,
                         ::testing::Values(RightsCase{"Elevated", true},
                                           RightsCase{"Limited", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilvex::e2e
