// The per-user installer and its uninstaller, end to end, in a Wine prefix of their own (run.sh
// makes it fresh): a silent install (files, shortcut, uninstall entry, the installed program
// running from there), an upgrade over a running copy with and without unsaved edits, and a
// silent uninstall that keeps the user's settings file.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/shell/Driver.h"
#include "tests/e2e/tray/TrayDriver.h"
#include "tests/win32/shell/BoxWatcher.h"
#include "ui/AutoRun.h"
#include "ui/TrayMenu_win.h"
#include "ui/Version.h"
#include "ui/Version_win.h"
#include "win32/Text.h"

namespace quilvex::e2e {
namespace {

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TQ Quilvex";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"TQ Quilvex";

// The installer posts this command to ask the program to exit; it must be the tray menu's Exit.
static_assert(QUILVEX_INSTALLER_EXIT_COMMAND == TrayMenu::kCmdExit,
              "installer/quilvex.nsi posts another command than the tray menu's Exit");

std::wstring FromUnix(const char* unix) {
  std::wstring path = L"Z:";
  for (const char* p = unix; *p; ++p)
    path.push_back(*p == '/' ? L'\\' : static_cast<wchar_t>(*p));
  return path;
}

std::wstring BuiltExe() {
  return FromUnix(QUILVEX_EXE_UNIX_PATH);
}

std::wstring W(const std::u16string& s) {
  return std::wstring(win32::W(s), s.size());
}

// The version text of the built program, trimmed as its About box shows it.
std::wstring VersionText() {
  return W(TrimVersion(GetFileVersion(win32::U16(BuiltExe().c_str()), u"%d.%d.%d.%d")));
}

std::wstring SetupExe() {
  return FromUnix(QUILVEX_DIST_UNIX_PATH) + L"\\TQ-Quilvex-" + VersionText() + L"-setup.exe";
}

std::wstring Folder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, csidl, nullptr, 0, buf);
  return buf;
}

std::wstring InstallDir() {
  return Folder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\TQ Quilvex";
}
std::wstring InstalledExe() {
  return InstallDir() + L"\\quilvex.exe";
}
std::wstring Shortcut() {
  return Folder(CSIDL_PROGRAMS) + L"\\TQ Quilvex.lnk";
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::wstring> ShippedLanguageFiles() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd{};
  HANDLE h = ::FindFirstFileW((FromUnix(QUILVEX_SOURCE_UNIX_PATH) + L"\\lang\\*.lng").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE)
    return names;
  do {
    names.push_back(fd.cFileName);
  } while (::FindNextFileW(h, &fd));
  ::FindClose(h);
  return names;
}

std::optional<std::wstring> RegText(HKEY root, const wchar_t* key, const wchar_t* name) {
  DWORD size = 0;
  if (::RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (::RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  text.resize(wcslen(text.c_str()));
  return text;
}

std::optional<DWORD> RegNumber(const wchar_t* key, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

bool KeyExists(const wchar_t* key) {
  HKEY h = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(h);
  return true;
}

void SetRunValue(const std::wstring& data) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

void DeleteRunValue() {
  ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
}

// A process started from a command line; its exit code once it has ended.
class Process {
 public:
  explicit Process(std::wstring commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &si, &pi_))
      ::CloseHandle(pi_.hThread);
  }
  ~Process() {
    if (pi_.hProcess) {
      // A test that failed half-way leaves nothing running behind it.
      if (::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT)
        ::TerminateProcess(pi_.hProcess, 1);
      ::CloseHandle(pi_.hProcess);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return pi_.hProcess != nullptr; }
  DWORD Id() const { return pi_.dwProcessId; }
  bool Running() const { return ::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
  std::optional<DWORD> Wait(DWORD timeoutMs) {
    if (!pi_.hProcess || ::WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION pi_{};
};

// The installed quilvex.exe, started from its folder, as the shortcut starts it.
class Installed {
 public:
  Installed() : process_(L"\"" + InstalledExe() + L"\"") {}

  // Waits until its window exists and its start-up has finished.
  bool WaitReady() {
    if (!process_.Started())
      return false;
    if (!WaitUntil([&] { return (form_ = FindForm()) != nullptr; }, 15000))
      return false;
    // The start-up sequence has set the caption with the version; a sent message comes back
    // once the program waits in its message loop.
    if (!WaitUntil([&] { return Text(form_).size() > 11; }, 15000))
      return false;
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
  }

  HWND Form() const { return form_; }
  Process& Proc() { return process_; }

  struct RowControls {
    HWND edit;
    HWND hotKey;
  };
  RowControls Row(int slot) const {
    HWND frame = ::GetDlgItem(::GetDlgItem(form_, ids::kScrollBox1), ids::RowFrame(slot));
    return {::GetDlgItem(frame, ids::RowEdit(slot)), ::GetDlgItem(frame, ids::RowHotKey(slot))};
  }

  bool OpenSettings() {
    ::PostMessageW(form_, ids::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
    return WaitUntil([&] { return ::IsWindowVisible(form_) && Row(1).edit != nullptr; });
  }

  // An edit the user has not saved: a slot's text typed into its box (the box reports the change
  // to the window before the message returns).
  void EditSlot(int slot, const wchar_t* text) {
    ::SendMessageW(Row(slot).edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }

  void Command(UINT id) { ::PostMessageW(form_, WM_COMMAND, id, 0); }

 private:
  HWND FindForm() const {
    for (HWND h = ::FindWindowW(L"TForm1", nullptr); h;
         h = ::FindWindowExW(nullptr, h, L"TForm1", nullptr)) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(h, &pid);
      if (pid == process_.Id())
        return h;
    }
    return nullptr;
  }

  Process process_;
  HWND form_ = nullptr;
};

// A message box of a given process, found by its text.
HWND BoxOf(DWORD pid, const std::wstring& text) {
  for (HWND h = ::FindWindowW(L"#32770", nullptr); h;
       h = ::FindWindowExW(nullptr, h, L"#32770", nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == pid && ::IsWindowVisible(h) && testing::DialogText(h) == text)
      return h;
  }
  return nullptr;
}

std::optional<DWORD> RunSetup(const std::wstring& arguments = L"/S") {
  Process setup(L"\"" + SetupExe() + L"\" " + arguments);
  return setup.Wait(120000);
}

// The uninstaller copies itself away and starts the copy, so the one started here ends at once:
// its work is done when its own file and the uninstall entry are gone.
bool RunQuietUninstall() {
  const auto command = RegText(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
  if (!command)
    return false;
  Process uninstaller(*command);
  if (!uninstaller.Wait(60000))
    return false;
  return WaitUntil(
      [] { return !Exists(InstallDir() + L"\\uninstall.exe") && !KeyExists(kUninstallKey); },
      60000);
}

std::string Bytes(const std::wstring& path) {
  return ReadBytes(path).value_or(std::string());
}

// The installer's or uninstaller's window, by the start of its caption (which may end in a
// space).
HWND WizardWindow(const std::wstring& title) {
  for (HWND h = ::FindWindowW(L"#32770", nullptr); h;
       h = ::FindWindowExW(nullptr, h, L"#32770", nullptr)) {
    wchar_t caption[128] = {};
    ::GetWindowTextW(h, caption, 128);
    if (std::wstring(caption).rfind(title, 0) == 0)
      return h;
  }
  return nullptr;
}

// The page shown in a wizard window, and a control on it by class and text.
HWND PageControl(HWND wizard, const wchar_t* cls, const wchar_t* text) {
  return ::FindWindowExW(::FindWindowExW(wizard, nullptr, L"#32770", nullptr), nullptr, cls, text);
}

// A wizard that this process did not start itself (the uninstaller runs as a copy of itself): a
// test that fails half-way ends it here.
struct EndWizardProcess {
  HWND window;
  ~EndWizardProcess() {
    DWORD pid = 0;
    if (::IsWindow(window) && ::GetWindowThreadProcessId(window, &pid)) {
      if (HANDLE h = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
        ::TerminateProcess(h, 1);
        ::WaitForSingleObject(h, 5000);
        ::CloseHandle(h);
      }
    }
  }
};

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(SetupExe())) << "no installer in the build's dist folder";
    ASSERT_FALSE(::FindWindowW(L"TForm1", nullptr)) << "a copy is still running";
    if (KeyExists(kUninstallKey)) {
      ASSERT_TRUE(RunQuietUninstall());
    }
    SettingsFileGuard::Remove();
    DeleteRunValue();
  }
};

TEST_F(Installer, SilentInstallPutsTheFilesTheShortcutAndTheUninstallEntry) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));

  EXPECT_EQ(Bytes(InstalledExe()), Bytes(BuiltExe()));
  const std::wstring source = FromUnix(QUILVEX_SOURCE_UNIX_PATH);
  std::vector<std::wstring> files = {L"quilvex.exe", L"README.txt", L"LICENSE.txt",
                                     L"uninstall.exe"};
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
  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  IShellLinkW* link = nullptr;
  ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&link))));
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  ASSERT_TRUE(SUCCEEDED(file->Load(Shortcut().c_str(), STGM_READ)));
  wchar_t target[MAX_PATH] = {};
  link->GetPath(target, MAX_PATH, nullptr, 0);
  EXPECT_EQ(::lstrcmpiW(target, InstalledExe().c_str()), 0) << target;
  file->Release();
  link->Release();
  ::CoUninitialize();

  // The entry in the user's list of installed programs.
  const auto text = [](const wchar_t* name) {
    return RegText(HKEY_CURRENT_USER, kUninstallKey, name).value_or(L"(missing)");
  };
  const std::wstring uninstaller = L"\"" + InstallDir() + L"\\uninstall.exe\"";
  EXPECT_EQ(text(L"DisplayName"), L"TQ Quilvex");
  EXPECT_EQ(text(L"DisplayVersion"), VersionText());
  EXPECT_EQ(text(L"Publisher"), L"TQ Quilvex developers");
  EXPECT_EQ(text(L"DisplayIcon"), L"\"" + InstalledExe() + L"\",0");
  EXPECT_EQ(text(L"UninstallString"), uninstaller);
  EXPECT_EQ(text(L"QuietUninstallString"), uninstaller + L" /S");
  // In KiB, from the files the installer put there.
  const auto size = RegNumber(kUninstallKey, L"EstimatedSize");
  ASSERT_TRUE(size);
  EXPECT_GE(*size, total / 1024);
  EXPECT_LE(*size, total / 1024 + files.size());
}

TEST_F(Installer, CarriesTheProgramsVersionAndAsksForNoAdministratorRights) {
  EXPECT_EQ(W(GetFileVersion(win32::U16(SetupExe().c_str()), u"%d.%d.%d.%d")),
            W(GetFileVersion(win32::U16(BuiltExe().c_str()), u"%d.%d.%d.%d")));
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
  testing::Press(question, IDYES);
  ASSERT_TRUE(WaitUntil(
      [] { return Bytes(SettingsFilePath()).find("Text=installed") != std::string::npos; }));
  EXPECT_EQ(SettingsFilePath().rfind(Folder(CSIDL_APPDATA), 0), 0u);
  EXPECT_FALSE(Exists(InstallDir() + L"\\quilvex.ini"));

  q.Command(TrayMenu::kCmdExit);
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

  testing::Press(question, IDYES);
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
  EXPECT_EQ(RunSetup(L"/S /WAIT=3"), std::optional<DWORD>(2));
  EXPECT_TRUE(q.Proc().Running());
  HWND question = BoxOf(q.Proc().Id(), L"Save changes?");
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(KeyExists(kUninstallKey));

  testing::Press(question, IDNO);
  EXPECT_EQ(q.Proc().Wait(10000), std::optional<DWORD>(0));
}

TEST_F(Installer, SilentUninstallRemovesTheProgramButKeepsTheSettingsFile) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  // The program itself writes the Run value: "Starting with Windows" turned on, then Exit.
  {
    Installed q;
    ASSERT_TRUE(q.WaitReady());
    q.Command(TrayMenu::kCmdAutoRun);
    q.Command(TrayMenu::kCmdExit);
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

// The uninstaller's window, its components page with the box for the settings file, and the
// buttons, driven as a user would: Space ticks the box, the first button goes on.
TEST_F(Installer, UninstallWithTheSettingsBoxTickedRemovesTheSettingsFileToo) {
  ASSERT_EQ(RunSetup(), std::optional<DWORD>(0));
  WriteBytes(SettingsFilePath(), "\xEF\xBB\xBF[Settings]\r\nMethod=2\r\n");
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
  // Close, once the last page allows it.
  EXPECT_TRUE(WaitUntil(
      [&] {
        ::PostMessageW(window, WM_COMMAND, IDOK, 0);
        ::Sleep(200);
        return !::IsWindow(window);
      },
      20000));

  EXPECT_FALSE(Exists(InstallDir()));
  EXPECT_FALSE(Exists(SettingsFilePath()));
  EXPECT_FALSE(Exists(SettingsFolder()));
}

// The installer's pages, driven as a user would: Next through them, then on the last page both
// boxes ticked, "start now" and "start with Windows".
TEST_F(Installer, LastPageStartsTheProgramAndWritesTheRunValueTheProgramWrites) {
  Process setup(L"\"" + SetupExe() + L"\"");
  const std::wstring title = L"TQ Quilvex " + VersionText() + L" Setup";
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (window = WizardWindow(title)) != nullptr; }, 20000));
  const wchar_t kAutoRunBox[] = L"Start TQ Quilvex with Windows";
  // Next on every page but the one that installs (it goes on by itself), each time once the
  // page before has gone: a Next that arrived late would press Finish.
  const auto page = [&] { return ::FindWindowExW(window, nullptr, L"#32770", nullptr); };
  HWND autoRun = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        HWND shown = page();
        if ((autoRun = PageControl(window, L"Button", kAutoRunBox)) != nullptr)
          return true;
        if (shown && !::FindWindowExW(shown, nullptr, PROGRESS_CLASSW, nullptr) &&
            ::IsWindowEnabled(::GetDlgItem(window, IDOK))) {
          ::PostMessageW(window, WM_COMMAND, IDOK, 0);  // Next, I Agree, Install
          WaitUntil([&] { return page() != shown; });
        }
        return false;
      },
      60000));
  HWND startNow = PageControl(window, L"Button", L"Start TQ Quilvex now");
  ASSERT_NE(startNow, nullptr);
  EXPECT_EQ(::SendMessageW(startNow, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(autoRun, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ::SendMessageW(autoRun, BM_SETCHECK, BST_CHECKED, 0);
  ::PostMessageW(window, WM_COMMAND, IDOK, 0);  // Finish
  ASSERT_EQ(setup.Wait(20000), std::optional<DWORD>(0));

  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue),
            W(AutoRunCommandLine(win32::U16(InstalledExe().c_str()))));
  // The program started from its folder.
  HWND form = nullptr;
  ASSERT_TRUE(
      WaitUntil([&] { return (form = ::FindWindowW(L"TForm1", nullptr)) != nullptr; }, 15000));
  DWORD pid = 0;
  ::GetWindowThreadProcessId(form, &pid);
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
  ASSERT_NE(process, nullptr);
  wchar_t image[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  ::QueryFullProcessImageNameW(process, 0, image, &size);
  EXPECT_EQ(::lstrcmpiW(image, InstalledExe().c_str()), 0) << image;
  ASSERT_TRUE(WaitUntil([&] { return IconPresent(form); }, 15000));
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
  ::PostMessageW(form, WM_COMMAND, TrayMenu::kCmdExit, 0);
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

}  // namespace
}  // namespace quilvex::e2e
