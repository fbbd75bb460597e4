/*
 * Gives a settings test a scratch directory, raw file access and a second process to compete with
 * it for a file. A test takes a path under TempFolder, fills it with PutFile, starts a
 * HelperProcess on it and calls Started() before relying on what the helper does. GetFile then
 * reads the outcome, even while another process has the file open with compatible sharing. Both
 * classes clean up in their destructors, so a helper declared after the folder ends first and no
 * longer holds files open when the tree is deleted.
 */
#pragma once
// A private folder under %TEMP% for one test, removed with everything in it afterwards, and the
// helper process of these tests.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex::test {

class TempFolder {
 public:
  TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    // The process id separates concurrent test runs and the counter separates folders within one
    // run: the second folder of process 1234 ends in "quilvex-settings-1234-2\". The trailing
    // backslash must stay, as Names() and RemoveTree() append directly to the path.
    path_ = win32::U16(temp) + u"quilvex-settings-" + Num(::GetCurrentProcessId()) + u"-" +
            Num(++counter) + u"\\";
    ::CreateDirectoryW(win32::W(path_), nullptr);
  }
  ~TempFolder() { RemoveTree(path_); }
  const std::u16string& Path() const { return path_; }

  // The names in the folder, "." and ".." left out.
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE h = ::FindFirstFileW(win32::W(path_ + u"*"), &found);
    if (h == INVALID_HANDLE_VALUE)
      return names;
    do {
      const std::u16string name = win32::U16(found.cFileName);
      if (name != u"." && name != u"..")
        names.push_back(name);
    } while (::FindNextFileW(h, &found));
    ::FindClose(h);
    return names;
  }

  static std::u16string Num(unsigned long n) { return win32::U16(std::to_wstring(n)); }

 private:
  // Works depth first, because RemoveDirectoryW only removes an empty directory. `dir` must end in
  // a backslash.
  static void RemoveTree(const std::u16string& dir) {
    WIN32_FIND_DATAW found{};
    const HANDLE h = ::FindFirstFileW(win32::W(dir + u"*"), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::u16string name = win32::U16(found.cFileName);
        if (name == u"." || name == u"..")
          continue;
        const std::u16string full = dir + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(full + u"\\");
        } else {
          ::SetFileAttributesW(win32::W(full), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(win32::W(full));
        }
      } while (::FindNextFileW(h, &found));
      ::FindClose(h);
    }
    ::RemoveDirectoryW(win32::W(dir));
  }

  std::u16string path_;
};

// Writes bytes straight, for setting up a test.
inline void PutFile(const std::u16string& path, std::string_view bytes) {
  const HANDLE h = ::CreateFileW(win32::W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  // A fatal assertion only leaves this function; the calling test runs on unless it checks
  // HasFatalFailure().
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(h);
  ASSERT_EQ(written, bytes.size());
}

// Reads bytes straight, sharing everything, for checking a test's outcome.
inline std::string GetFile(const std::u16string& path) {
  const HANDLE h = ::CreateFileW(win32::W(path), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Any failure to open gives this text, not only an absent file; an empty file gives an empty
  // string.
  if (h == INVALID_HANDLE_VALUE)
    return "<missing>";
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  ::CloseHandle(h);
  return bytes;
}

// The helper program beside this test, started with `mode` on `file`; Started() waits until it
// has signalled that it is at work.
class HelperProcess {
 public:
  HelperProcess(const wchar_t* mode, const std::u16string& file, const std::wstring& extra = {}) {
    static int counter = 0;
    const std::wstring event = L"quilvex-settings-helper-" +
                               std::to_wstring(::GetCurrentProcessId()) + L"-" +
                               std::to_wstring(++counter);
    // Created before the process starts, since the helper opens the event by name and exits with 3
    // if it is not there. Manual reset keeps it signalled, so Started() can be asked repeatedly.
    ready_ = ::CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    std::wstring command = L"\"" + std::wstring(win32::W(win32::ExeFolder())) +
                           L"settings_helper.exe\" " + mode + L" \"" + win32::W(file) + L"\" " +
                           event + L" " + extra;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // CreateProcessW may write into the command line, hence the mutable data().
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                         &pi_)) {
      ::CloseHandle(pi_.hThread);
    } else {
      pi_.hProcess = nullptr;
    }
  }
  ~HelperProcess() {
    End();
    if (ready_)
      ::CloseHandle(ready_);
  }
  // Whether it signalled within a few seconds (bounded: a helper that fails ends early).
  bool Started() {
    if (!pi_.hProcess)
      return false;
    const HANDLE both[] = {ready_, pi_.hProcess};
    // Waits for either handle, so a helper that exits early gives WAIT_OBJECT_0 + 1 and false
    // without using up the timeout. If both are signalled the lower index, the event, wins.
    return ::WaitForMultipleObjects(2, both, FALSE, 20000) == WAIT_OBJECT_0;
  }
  // Termination is asynchronous; the wait lets the helper's file handles close before the caller
  // goes on. Clearing the handle makes a second call, such as the destructor's, do nothing.
  void End() {
    if (!pi_.hProcess)
      return;
    ::TerminateProcess(pi_.hProcess, 9);
    ::WaitForSingleObject(pi_.hProcess, 20000);
    ::CloseHandle(pi_.hProcess);
    pi_.hProcess = nullptr;
  }

 private:
  HANDLE ready_ = nullptr;
  PROCESS_INFORMATION pi_{};
};

}  // namespace quilvex::test
