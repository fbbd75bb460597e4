// The real msctls_hotkey32 control as a slot's hotkey box: what a code becomes when it is set
// and read back.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/support/WineHelpers.h"
#include "win32/HotKeyBox.h"

namespace quilvex {
namespace {

class HotKeyBox : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    // Made as the settings window makes a row's box: the control, then its rules.
    win32::EnsureHotKeyBoxClass();
    box_ = ::CreateWindowExW(0, HOTKEY_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 150,
                             22, parent_, nullptr, nullptr, nullptr);
    ASSERT_NE(box_, nullptr);
    win32::HotKeyBoxSetRules(box_);
  }
  void TearDown() override { ::DestroyWindow(parent_); }
  HWND parent_ = nullptr;
  HWND box_ = nullptr;
};

TEST_F(HotKeyBox, IsTheSystemsHotkeyControlStartingEmpty) {
  wchar_t cls[64];
  ::GetClassNameW(box_, cls, 64);
  EXPECT_STREQ(cls, HOTKEY_CLASSW);
  EXPECT_EQ(win32::HotKeyBoxGet(box_), 0);
}

TEST_F(HotKeyBox, CodesSurviveOnlyAsTheControlKeepsThem) {
  const struct {
    std::int64_t set;
    ShortCut read;
  } cases[] = {
      {0, 0},
      {0x2000, 0x2000},
      {0xC031, 0xC031},            // Ctrl+Alt+1
      {0xE041, 0xE041},            // Shift+Ctrl+Alt+A
      {0x1234, 0x0034},            // bits 8-12 lost
      {0x10000 + 0x4041, 0x4041},  // above 0xFFFF: the low 16 bits
      {-1, 0xE0FF},                // negative: the low 16 bits
      {0x0070, 0x0070},            // a key without modifiers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    win32::HotKeyBoxSet(box_, c.set);
    EXPECT_EQ(win32::HotKeyBoxGet(box_), c.read);
  }
}

TEST_F(HotKeyBox, ExtendedKeyFlagIsDropped) {
  ::SendMessageW(box_, HKM_SETHOTKEY, MAKEWORD(VK_RETURN, HOTKEYF_CONTROL | HOTKEYF_EXT), 0);
  EXPECT_EQ(win32::HotKeyBoxGet(box_), 0x400D);
  ::SendMessageW(box_, HKM_SETHOTKEY, MAKEWORD(VK_RETURN, HOTKEYF_CONTROL), 0);
  EXPECT_EQ(win32::HotKeyBoxGet(box_), 0x400D);  // the same code for both Enter keys
}

// Typed keys: the rules make a key alone or with Shift alone invalid, and put no modifier in
// their place, so nothing is ever added to what is typed (and a lone Shift is not kept).
TEST_F(HotKeyBox, TypedCombinationsGetNoModifierAdded) {
  ::SetWindowLongPtrW(parent_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  ::SetWindowPos(parent_, HWND_TOP, 10, 10, 200, 50, SWP_SHOWWINDOW);
  ::SetForegroundWindow(parent_);
  ::SetFocus(box_);
  ASSERT_TRUE(test::WaitFor([&] { return ::GetFocus() == box_; }));
  const struct {
    std::vector<WORD> modifiers;
    WORD key;
    ShortCut code;
  } cases[] = {
      {{}, 'A', 0x0041},
      {{VK_SHIFT}, 'B', 0x0042},
      {{VK_CONTROL}, 'C', 0x4043},
      {{VK_CONTROL, VK_MENU}, '1', 0xC031},
      {{VK_SHIFT, VK_CONTROL, VK_MENU}, 'D', 0xE044},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    win32::HotKeyBoxSet(box_, 0);
    test::PressCombination(c.modifiers, c.key);
    EXPECT_TRUE(test::WaitFor([&] { return win32::HotKeyBoxGet(box_) == c.code; }, 1000))
        << "box holds " << win32::HotKeyBoxGet(box_);
  }
}

}  // namespace
}  // namespace quilvex
