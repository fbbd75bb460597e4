#pragma once
// A suite of end-to-end tests with Wine's Notepad as the program in front: Notepad is started once
// for the suite and ended after it.

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/QuilvexDriver.h"

namespace quilvex::e2e {

class NotepadSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    notepad_ = std::make_unique<test::NotepadProcess>();
    top_ = notepad_->top;
    edit_ = notepad_->edit;
  }
  static void TearDownTestSuite() { notepad_.reset(); }

  // Notepad's field emptied, and Notepad in front; false when it did not come to the front.
  static bool EmptyInFront() {
    ::SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    if (::GetForegroundWindow() == top_)
      return true;
    ::SetForegroundWindow(top_);
    if (!WaitUntil([] { return ::GetForegroundWindow() == top_; }))
      return false;
    // Wine resets the keys it injects while the X focus moves: the focus settles before keys are
    // pressed for Notepad.
    ::Sleep(1000);
    return true;
  }

  static inline std::unique_ptr<test::NotepadProcess> notepad_;
  static inline HWND top_ = nullptr;
  static inline HWND edit_ = nullptr;
};

}  // namespace quilvex::e2e
