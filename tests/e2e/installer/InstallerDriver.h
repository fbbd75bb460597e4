#pragma once
// What the installer's end-to-end cases share: the paths of the build and of the installed copy,
// the files, the registry and the processes they look at, the runs of the setup and the
// uninstaller, the wizard's pages, and the fixture that wants a fresh Wine prefix (run.sh).
#include <windows.h>
#include <aclapi.h>
#include <commctrl.h>
#include <sddl.h>
#include <tlhelp32.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/AutoRun.h"
#include "base/ExternalNames.h"
#include "tests/support/QuilvexDriver.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/MessageBoxWatcher.h"
#include "ui/TrayMenu_win.h"
#include "win32/FileVersion.h"
#include "win32/Handles.h"
#include "win32/Text.h"

namespace quilvex::e2e {

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TQ Quilvex";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const kRunValue = reinterpret_cast<const wchar_t*>(external::kRunValueName);

inline std::wstring BuiltExe() {
  return WinPath(QUILVEX_EXE_UNIX_PATH);
}

inline std::wstring W(const std::u16string& s) {
  return std::wstring(win32::W(s), s.size());
}

// The version text of the built program, trimmed as its About box shows it.
inline std::wstring VersionText() {
  return W(TrimVersion(win32::FileVersionText(win32::U16(BuiltExe().c_str()))));
}

inline std::wstring SetupExe() {
  return WinPath(QUILVEX_DIST_UNIX_PATH) + L"\\TQ-Quilvex-" + VersionText() + L"-setup.exe";
}

inline std::wstring Folder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, csidl, nullptr, 0, buf);
  return buf;
}

inline std::wstring InstallDir() {
  return Folder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\TQ Quilvex";
}
inline std::wstring InstalledExe() {
  return InstallDir() + L"\\quilvex.exe";
}
inline std::wstring Shortcut() {
  return Folder(CSIDL_PROGRAMS) + L"\\TQ Quilvex.lnk";
}
// The exit codes of Setup and the uninstaller besides 0, as the README documents them.
constexpr DWORD kExitStillRunning = 10;
constexpr DWORD kExitFolderTaken = 11;
constexpr DWORD kExitFilesLeft = 13;

// The record of the files the installer put into the program's folder.
constexpr wchar_t kRecord[] = L"installed-files.txt";

inline bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool SamePath(const std::wstring& a, const std::wstring& b) {
  return ::lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// The program the Start-menu shortcut starts, or "" when there is no shortcut to read.
inline std::wstring ShortcutTarget() {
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

inline Files ReadFiles(const std::wstring& folder) {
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
inline std::vector<std::wstring> Listing(const std::wstring& folder) {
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
inline void PutFiles(const std::wstring& folder, const Files& files) {
  ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  for (const auto& [name, bytes] : files)
    WriteFileBytes(folder + L"\\" + name, bytes);
}

// The files of another program, of the names the installer writes too.
const Files kOtherProgram = {{L"uninstall.exe", "MZ another program's uninstaller"},
                             {L"README.txt", "Another program's read-me\r\n"},
                             {L"LICENSE.txt", "Another program's licence\r\n"}};

inline std::vector<std::wstring> ShippedLanguageFiles() {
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

inline std::optional<std::wstring> RegText(HKEY root, const wchar_t* key, const wchar_t* name) {
  DWORD size = 0;
  if (::RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (::RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  text.resize(wcslen(text.c_str()));
  return text;
}

inline std::optional<DWORD> RegNumber(const wchar_t* key, const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

inline bool KeyExists(const wchar_t* key) {
  HKEY h = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(h);
  return true;
}

inline void SetRunValue(const std::wstring& data) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

// A process started from a command line, with this process's access token or the one given; its
// exit code once it has ended.
class Process {
 public:
  explicit Process(std::wstring commandLine, HANDLE token = nullptr) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    const BOOL started =
        token ? ::CreateProcessAsUserW(token, nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                                       0, nullptr, nullptr, &si, &pi_)
              : ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &si, &pi_);
    if (started)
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
    HWND frame = ::GetDlgItem(::GetDlgItem(form_, ids::kRowsBox), ids::RowFrame(slot));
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
inline HWND BoxOf(DWORD pid, const std::wstring& text) {
  for (HWND h = ::FindWindowW(L"#32770", nullptr); h;
       h = ::FindWindowExW(nullptr, h, L"#32770", nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(h, &owner);
    if (owner == pid && ::IsWindowVisible(h) && e2e::DialogText(h) == text)
      return h;
  }
  return nullptr;
}

inline std::optional<DWORD> RunSetup(const std::wstring& arguments = L"/S") {
  Process setup(L"\"" + SetupExe() + L"\" " + arguments);
  return setup.Wait(120000);
}

// Runs an uninstaller to its end and returns its exit code, as the program that started it sees
// it, once every process it started has ended too. Started with "_?=<folder>", it works in place
// and its code is its result; a copy it may start to remove its own file after it has ended is
// waited for. Started without, it copies itself away, starts the copy and ends at once with 0; the
// copy, its child, does the work. Every process runs in a job of this call's own, which reports
// each process of the job as it is made, so that the wait covers the copies however soon the
// uninstaller itself ends.
inline std::optional<DWORD> RunUninstaller(const std::wstring& command) {
  using Handle = win32::UniqueKernelHandle;
  Handle job(::CreateJobObjectW(nullptr, nullptr));
  Handle port(::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  if (!job || !port)
    return std::nullopt;
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job.Get(), port.Get()};
  if (!::SetInformationJobObject(job.Get(), JobObjectAssociateCompletionPortInformation,
                                 &association, sizeof association))
    return std::nullopt;

  std::wstring line = command;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        nullptr, &si, &pi))
    return std::nullopt;
  Handle uninstaller(pi.hProcess);
  Handle thread(pi.hThread);
  if (!::AssignProcessToJobObject(job.Get(), uninstaller.Get())) {
    ::TerminateProcess(uninstaller.Get(), 1);
    return std::nullopt;
  }
  ::ResumeThread(thread.Get());

  const ULONGLONG deadline = ::GetTickCount64() + 60000;
  for (bool ended = false; !ended;) {
    const ULONGLONG now = ::GetTickCount64();
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    if (now >= deadline || !::GetQueuedCompletionStatus(port.Get(), &message, &key, &detail,
                                                        static_cast<DWORD>(deadline - now))) {
      ::TerminateJobObject(job.Get(), 1);
      return std::nullopt;
    }
    ended = message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO;
  }
  DWORD code = 0;
  return ::GetExitCodeProcess(uninstaller.Get(), &code) ? std::optional<DWORD>(code) : std::nullopt;
}

// The installed program's uninstaller, silently, as the entry in the list of programs runs it.
inline ::testing::AssertionResult RunQuietUninstall() {
  const auto command = RegText(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
  if (!command)
    return ::testing::AssertionFailure() << "no QuietUninstallString";
  const auto code = RunUninstaller(*command);
  if (!code)
    return ::testing::AssertionFailure() << "the uninstaller's exit code was not seen";
  if (*code != 0)
    return ::testing::AssertionFailure() << "the uninstaller ended with " << *code;
  if (KeyExists(kUninstallKey))
    return ::testing::AssertionFailure() << "the uninstall entry is still there";
  return ::testing::AssertionSuccess();
}

inline std::string Bytes(const std::wstring& path) {
  return ReadBytes(path).value_or(std::string());
}

inline std::string Utf8(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
}

// The installer's or uninstaller's window, by the start of its caption (which may end in a
// space).
inline HWND WizardWindow(const std::wstring& title) {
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
inline HWND PageControl(HWND wizard, const wchar_t* cls, const wchar_t* text) {
  return ::FindWindowExW(::FindWindowExW(wizard, nullptr, L"#32770", nullptr), nullptr, cls, text);
}

// The text of a tree item of another process (the uninstaller's list of parts).
inline std::wstring TreeItemText(HWND tree, LPARAM item) {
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

// --- Access tokens and access lists ---------------------------------------------------------

// Whether this process runs with an elevated access token.
inline bool Elevated() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
    return false;
  win32::UniqueKernelHandle owner(token);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  return ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}

// The limited token linked to this process's elevated one (what the same user has without
// "Run as administrator"), or an empty handle.
inline win32::UniqueKernelHandle LimitedToken() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
    return win32::UniqueKernelHandle();
  win32::UniqueKernelHandle owner(token);
  TOKEN_LINKED_TOKEN linked{};
  DWORD size = 0;
  if (!::GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size))
    return win32::UniqueKernelHandle();
  return win32::UniqueKernelHandle(linked.LinkedToken);
}

inline std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text))
    return L"(unreadable SID)";
  std::wstring result = text;
  ::LocalFree(text);
  return result;
}

// The SID of the user this process runs as.
inline std::wstring UserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
    return L"";
  win32::UniqueKernelHandle owner(token);
  BYTE buffer[256];
  DWORD size = 0;
  if (!::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
    return L"";
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

constexpr wchar_t kSystemSid[] = L"S-1-5-18";
constexpr wchar_t kAdministratorsSid[] = L"S-1-5-32-544";

// A file's or folder's access list as the system reports it.
struct AccessList {
  struct Entry {
    BYTE type;   // ACCESS_ALLOWED_ACE_TYPE, ACCESS_DENIED_ACE_TYPE, ...
    BYTE flags;  // inheritance
    ACCESS_MASK mask;
    std::wstring sid;
  };
  bool isProtected = false;  // nothing inherited from the folder above
  std::vector<Entry> entries;
  std::wstring text;  // in SDDL, for messages and comparisons
};

inline std::optional<AccessList> ReadAccessList(const std::wstring& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
    return std::nullopt;
  AccessList list;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(sd, &control, &revision);
  list.isProtected = (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    if (!::GetAce(dacl, i, reinterpret_cast<void**>(&ace)))
      continue;
    // The allowed and denied entries share one layout: header, mask, then the SID.
    const auto* known = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
    list.entries.push_back(
        {ace->AceType, ace->AceFlags, known->Mask, SidText(const_cast<DWORD*>(&known->SidStart))});
  }
  LPWSTR text = nullptr;
  if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(
          sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    list.text = text;
    ::LocalFree(text);
  }
  ::LocalFree(sd);
  return list;
}

// Whether the file system keeps an access list as it is set: a protected list with an entry for
// Administrators, set on a scratch folder, reads back with both. Wine keeps a file's access only
// as its Unix permission bits: the owner's and everyone's entries come back, Administrators' and
// the protection do not.
inline bool SystemKeepsAccessLists() {
  const std::wstring scratch = Folder(CSIDL_LOCAL_APPDATA) + L"\\access-list-probe";
  ::CreateDirectoryW(scratch.c_str(), nullptr);
  PSECURITY_DESCRIPTOR sd = nullptr;
  bool kept = false;
  if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          (L"D:P(A;OICI;FA;;;" + UserSid() + L")(A;OICI;FA;;;BA)").c_str(), SDDL_REVISION_1, &sd,
          nullptr)) {
    if (::SetFileSecurityW(scratch.c_str(),
                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, sd)) {
      const auto list = ReadAccessList(scratch);
      kept = list && list->isProtected &&
             std::any_of(list->entries.begin(), list->entries.end(),
                         [](const AccessList::Entry& e) { return e.sid == kAdministratorsSid; });
    }
    ::LocalFree(sd);
  }
  ::RemoveDirectoryW(scratch.c_str());
  return kept;
}

// A folder only the user, SYSTEM and Administrators may change, each with full control over the
// folder and what is made in it, and nothing inherited from above. Where the system keeps access
// lists only in part (Wine), what it keeps is checked: no entry for anyone else, the user's full
// control.
inline ::testing::AssertionResult Private(const std::wstring& folder) {
  const auto list = ReadAccessList(folder);
  if (!list)
    return ::testing::AssertionFailure() << "no access list read for " << Utf8(folder);
  const std::wstring user = UserSid();
  const auto failure = [&] {
    return ::testing::AssertionFailure() << Utf8(folder) << " has " << Utf8(list->text) << ": ";
  };
  bool userHasAll = false;
  for (const auto& e : list->entries) {
    if (e.type != ACCESS_ALLOWED_ACE_TYPE)
      continue;
    if (e.sid != user && e.sid != kSystemSid && e.sid != kAdministratorsSid)
      return failure() << "access for " << Utf8(e.sid);
    userHasAll = userHasAll || (e.sid == user && (e.mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS);
  }
  if (!userHasAll)
    return failure() << "the user has no full control";
  if (!SystemKeepsAccessLists())
    return ::testing::AssertionSuccess();
  if (!list->isProtected)
    return failure() << "it inherits from the folder above";
  std::vector<std::wstring> full;
  for (const auto& e : list->entries)
    if (e.type == ACCESS_ALLOWED_ACE_TYPE && e.mask == FILE_ALL_ACCESS &&
        (e.flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) ==
            (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE))
      full.push_back(e.sid);
  std::sort(full.begin(), full.end());
  std::vector<std::wstring> wanted = {user, kSystemSid, kAdministratorsSid};
  std::sort(wanted.begin(), wanted.end());
  if (full != wanted)
    return failure() << "not full control for the user, SYSTEM and Administrators, passed on";
  return ::testing::AssertionSuccess();
}

// The parent process of a process, or 0.
inline DWORD ParentOf(DWORD pid) {
  win32::UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry))
    if (entry.th32ProcessID == pid)
      return entry.th32ParentProcessID;
  return 0;
}

// The file name of a running process's program ("explorer.exe"), or "".
inline std::wstring ProgramOf(DWORD pid) {
  win32::UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry))
    if (entry.th32ProcessID == pid)
      return entry.szExeFile;
  return L"";
}

// The texts of the controls on a wizard's page, one after another.
inline std::wstring PageText(HWND wizard) {
  std::wstring text;
  HWND page = ::FindWindowExW(wizard, nullptr, L"#32770", nullptr);
  for (HWND c = ::FindWindowExW(page, nullptr, nullptr, nullptr); c;
       c = ::FindWindowExW(page, c, nullptr, nullptr))
    text += Text(c) + L"\n";
  return text;
}

// Each case starts in a fresh prefix (run.sh): nothing installed, nothing running.
class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(SetupExe())) << "no installer in the build's dist folder";
    ASSERT_FALSE(::FindWindowW(external::kMainWindowClass, nullptr)) << "a copy is still running";
    ASSERT_FALSE(KeyExists(kUninstallKey)) << "not a fresh prefix: run the test through run.sh";
  }
};

}  // namespace quilvex::e2e
