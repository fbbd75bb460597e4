// The per-user installer and its uninstaller, end to end, each case in a fresh Wine prefix of its
// own (run.sh): a silent install (files, shortcut, uninstall entry, the installed program running
// from there), the folder it picks and the files of other programs it leaves alone, an upgrade
// over a running copy with and without unsaved edits, a silent uninstall that keeps the user's
// settings file, an old uninstaller after a newer install elsewhere, and the pages a user sees.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/ExternalNames.h"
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
const wchar_t* const kRunValue = reinterpret_cast<const wchar_t*>(external::kRunValueName);

std::wstring BuiltExe() {
  return WinPath(QUILVEX_EXE_UNIX_PATH);
}

std::wstring W(const std::u16string& s) {
  return std::wstring(win32::W(s), s.size());
}

// The version text of the built program, trimmed as its About box shows it.
std::wstring VersionText() {
  return W(TrimVersion(GetFileVersion(win32::U16(BuiltExe().c_str()), u"%d.%d.%d.%d")));
}

std::wstring SetupExe() {
  return WinPath(QUILVEX_DIST_UNIX_PATH) + L"\\TQ-Quilvex-" + VersionText() + L"-setup.exe";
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
// The record of the files the installer put into the program's folder.
constexpr wchar_t kRecord[] = L"installed-files.txt";

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return ::lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// The program the Start-menu shortcut starts, or "" when there is no shortcut to read.
std::wstring ShortcutTarget() {
  std::wstring target;
  if (FAILED(::CoInitialize(nullptr)))
    return target;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      wchar_t path[MAX_PATH] = {};
      if (SUCCEEDED(file->Load(Shortcut().c_str(), STGM_READ)) &&
          SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)))
        target = path;
      file->Release();
    }
    link->Release();
  }
  ::CoUninitialize();
  return target;
}

// A folder's files by name, with their bytes (its subfolders are not looked into).
using Files = std::map<std::wstring, std::string>;

Files ReadFiles(const std::wstring& folder) {
  Files files;
  WIN32_FIND_DATAW fd{};
  HANDLE h = ::FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE)
    return files;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      files[fd.cFileName] = ReadBytes(folder + L"\\" + fd.cFileName).value_or("(unreadable)");
  } while (::FindNextFileW(h, &fd));
  ::FindClose(h);
  return files;
}

// The names of a folder's entries, files and folders, sorted.
std::vector<std::wstring> Listing(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd{};
  HANDLE h = ::FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE)
    return names;
  do {
    const std::wstring name = fd.cFileName;
    if (name != L"." && name != L"..")
      names.push_back(name);
  } while (::FindNextFileW(h, &fd));
  ::FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

// Makes the folder, with any missing parents, and puts the files into it.
void PutFiles(const std::wstring& folder, const Files& files) {
  ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  for (const auto& [name, bytes] : files)
    WriteFileBytes(folder + L"\\" + name, bytes);
}

// The files of another program, of the names the installer writes too.
const Files kOtherProgram = {{L"uninstall.exe", "MZ another program's uninstaller"},
                             {L"README.txt", "Another program's read-me\r\n"},
                             {L"LICENSE.txt", "Another program's licence\r\n"}};

std::vector<std::wstring> ShippedLanguageFiles() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd{};
  HANDLE h = ::FindFirstFileW((WinPath(QUILVEX_SOURCE_UNIX_PATH) + L"\\lang\\*.lng").c_str(), &fd);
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
    for (HWND h = ::FindWindowW(external::kMainWindowClass, nullptr); h;
         h = ::FindWindowExW(nullptr, h, external::kMainWindowClass, nullptr)) {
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

// Runs an uninstaller to its end. It copies itself away and starts the copy, so the one started
// here ends at once: the copy, its child, does the work. Returns the copy's exit code.
std::optional<DWORD> RunUninstaller(const std::wstring& command) {
  Process uninstaller(command);
  if (!uninstaller.Wait(60000))
    return std::nullopt;
  std::optional<DWORD> code;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID != uninstaller.Id())
      continue;
    if (HANDLE copy = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                    entry.th32ProcessID)) {
      DWORD exit = 0;
      if (::WaitForSingleObject(copy, 60000) == WAIT_OBJECT_0 && ::GetExitCodeProcess(copy, &exit))
        code = exit;
      ::CloseHandle(copy);
    }
  }
  ::CloseHandle(snapshot);
  return code;
}

// The installed program's uninstaller, silently, as the entry in the list of programs runs it.
bool RunQuietUninstall() {
  const auto command = RegText(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
  return command && RunUninstaller(*command) == std::optional<DWORD>(0) &&
         !KeyExists(kUninstallKey);
}

std::string Bytes(const std::wstring& path) {
  return ReadBytes(path).value_or(std::string());
}

std::string Utf8(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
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

// The text of a tree item of another process (the uninstaller's list of parts).
std::wstring TreeItemText(HWND tree, LPARAM item) {
  constexpr size_t kChars = 256;
  return TextFromOtherProcess<TVITEMW>(
      tree, kChars,
      [&](TVITEMW& tv, wchar_t* text) {
        tv.mask = TVIF_TEXT;
        tv.hItem = reinterpret_cast<HTREEITEM>(item);
        tv.pszText = text;
        tv.cchTextMax = kChars;
      },
      [&](LPARAM remote) { return ::SendMessageW(tree, TVM_GETITEMW, 0, remote) != 0; });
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

// Each case starts in a fresh prefix (run.sh): nothing installed, nothing running.
class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(SetupExe())) << "no installer in the build's dist folder";
    ASSERT_FALSE(::FindWindowW(external::kMainWindowClass, nullptr)) << "a copy is still running";
    ASSERT_FALSE(KeyExists(kUninstallKey)) << "not a fresh prefix: run the test through run.sh";
  }
};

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

  EXPECT_FALSE(Exists(InstallDir()));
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

  EXPECT_EQ(RunSetup(L"/S /D=" + tools), std::optional<DWORD>(3));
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
            L"\"" + newFolder + L"\\uninstall.exe\"");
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
