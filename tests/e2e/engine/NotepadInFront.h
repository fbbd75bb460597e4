#pragma once
// The end-to-end delivery tests' setting: Wine's Notepad, started once for a suite, emptied and
// brought to the front for each test, and quilvex.exe started with a settings file of the
// test's own (the user's file is put aside meanwhile).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WineHelpers.h"
#include "tests/e2e/shell/Driver.h"

namespace quilvex::e2e {

// The processor time a process has used so far, in milliseconds.
inline double CpuMs(HANDLE process) {
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(process, &created, &exited, &kernel, &user);
  const auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
           10000.0;
  };
  return ms(kernel) + ms(user);
}

class NotepadInFront : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    notepad_ = std::make_unique<test::ChildProcess>(L"notepad.exe");
    top_ = notepad_->FindWindowOfClass(L"Notepad");
    edit_ = top_ ? ::FindWindowExW(top_, nullptr, L"Edit", nullptr) : nullptr;
  }
  static void TearDownTestSuite() { notepad_.reset(); }

  // Writes the settings file, starts quilvex.exe and puts the empty Notepad in front.
  void Start(const std::string& settings) {
    ASSERT_NE(edit_, nullptr) << "Notepad did not start";
    WriteBytes(SettingsFilePath(), settings);
    ASSERT_TRUE(q_.StartAndWait());
    ::SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    ::SetForegroundWindow(top_);
    ASSERT_TRUE(WaitUntil([] { return ::GetForegroundWindow() == top_; }));
  }

  static inline std::unique_ptr<test::ChildProcess> notepad_;
  static inline HWND top_ = nullptr;
  static inline HWND edit_ = nullptr;
  SettingsFileGuard guard_;
  Quilvex q_;
};

}  // namespace quilvex::e2e
