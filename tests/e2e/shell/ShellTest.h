#pragma once
// The fixture of the shell's end-to-end tests: quilvex.exe started from outside, with the steps a
// user takes (typing into a row, a hotkey, closing the window) and what the tests look at.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/MessageBoxWatcher.h"

namespace quilvex::e2e {

constexpr wchar_t kCaption[] = L"TQ Quilvex 1.0.3.6";
constexpr wchar_t kToken[] = L"{\\n}";
// Ctrl+Alt+J as a shortcut code (0x4000 Ctrl, 0x8000 Alt, virtual key 'J').
constexpr int kCtrlAltJ = 0x4000 | 0x8000 | 'J';

inline std::string SettingsWithHotKey(int slot, int code, const std::string& text = "x") {
  return SettingsFileText(3).Slot(slot, text, code);
}

class ShellTest : public ::testing::Test {
 protected:
  void Start() {
    ASSERT_TRUE(q_.StartAndWait());
    ASSERT_EQ(Text(q_.Form()), kCaption);
  }
  void OpenSettings() { ASSERT_TRUE(q_.OpenSettings()); }
  // Clicks into a control and waits until it has the focus.
  void Focus(HWND control) { ASSERT_TRUE(q_.Focus(control)) << "focus did not reach the control"; }
  void TypeInto(int slot, const char* letters) {
    ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(slot)));
    for (const char* p = letters; *p; ++p)
      Press(static_cast<WORD>(*p));
    ASSERT_TRUE(WaitUntil([&] {
      return Text(q_.Edit(slot)).size() >= std::string(letters).size();
    })) << "the typing did not arrive";
  }
  // Types Ctrl+Alt+key into a slot's hotkey box and waits until the box holds all of it (the
  // box reports every step, the modifiers alone included).
  void TypeHotKey(int slot, WORD vk, WORD second = VK_MENU) {
    ASSERT_NO_FATAL_FAILURE(Focus(q_.HotKey(slot)));
    PressWith({VK_CONTROL, second}, vk);
    const LRESULT want =
        ((HOTKEYF_CONTROL | (second == VK_MENU ? HOTKEYF_ALT : HOTKEYF_SHIFT)) << 8) | vk;
    ASSERT_TRUE(
        WaitUntil([&] { return ::SendMessageW(q_.HotKey(slot), HKM_GETHOTKEY, 0, 0) == want; }));
    // The box also reports the releases of Ctrl and Alt. A click into the row's text box is
    // input queued after them: once it has moved the focus, the releases have been handled.
    ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(slot)));
  }
  void CloseWithChanges(int answer);
  // The box with this title is gone, and a message sent to the window comes back: the handler
  // that showed the box has returned, and has done what the answer asked for.
  void AnswerHandled(const wchar_t* title) {
    ASSERT_TRUE(WaitUntil([&] { return ::FindWindowW(L"#32770", title) == nullptr; }));
    ASSERT_TRUE(q_.Sync());
  }
  void CloseWindow() { ::PostMessageW(q_.Form(), WM_SYSCOMMAND, SC_CLOSE, 0); }
  bool Shown() { return ::IsWindowVisible(q_.Form()) != FALSE; }
  bool Changed() { return q_.SaveEnabled() && q_.CancelEnabled(); }
  bool Saved() { return !q_.SaveEnabled() && !q_.CancelEnabled(); }

  SettingsFileGuard guard_;
  Quilvex q_;
};

}  // namespace quilvex::e2e
