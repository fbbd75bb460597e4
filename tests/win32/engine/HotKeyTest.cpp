// Real global hotkeys: the registration pass on a window of this process, a combination pressed
// with SendInput, WM_HOTKEY handed to the press of its slot, and the slot's text on the clipboard.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "tests/support/WineHelpers.h"
#include "engine/HotKeyPress.h"
#include "engine/HotKeys.h"
#include "win32/HotKeyHost.h"
#include "win32/SystemDesktop.h"
#include "win32/Win32KeyboardLayouts.h"

namespace quilvex {
namespace {

using namespace test;

// The slots of a settings value, written as the few entries a case needs.
struct Rows {
  std::map<int, ShortCut> hotkeys;
  std::map<int, std::u16string> texts;
  operator Settings() const {  // NOLINT(google-explicit-constructor): read where a value is
    Settings value;
    value.method =
        static_cast<InsertionMethod>(4);  // the clipboard only: nothing sent to other programs
    for (const auto& [slot, code] : hotkeys)
      value.Slot(slot).hotKey = code;
    for (const auto& [slot, text] : texts)
      value.Slot(slot).text = text;
    return value;
  }
};

class GlobalHotKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuilvexHotKeyTestWindow";
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    current_ = this;
    host_ = std::make_unique<win32::Win32HotKeyHost>(window_);
    table_ = std::make_unique<HotKeyTable>(*host_);
    desktop_ = std::make_unique<win32::SystemDesktop>();
    runner_ = std::make_unique<PressRunner>(desktop_->Ports(), layouts_);
  }
  void TearDown() override {
    if (table_)
      table_->UnregisterHotKeys();
    current_ = nullptr;
    if (window_)
      ::DestroyWindow(window_);
  }

  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_HOTKEY && current_) {
      ++current_->hotkeyMessages_;
      PressHotKey(*current_->table_, *current_->runner_, current_->rows_,
                  static_cast<std::uint64_t>(wp));
      return 0;
    }
    return ::DefWindowProcW(w, m, wp, lp);
  }

  // Puts a marker on the clipboard, presses Ctrl+Alt+<key>, and gives what the clipboard then
  // holds once the hotkey message has been handled (or the marker when none came).
  std::wstring PressCtrlAlt(WORD key) {
    desktop_->clipboard.SetClipboardText(u"(marker)", ClipboardHistory::kKeepOut,
                                         ClipboardRendering::kNow);
    const int before = hotkeyMessages_;
    PressCombination({VK_CONTROL, VK_MENU}, key);
    WaitFor([&] { return hotkeyMessages_ > before; }, 1500);
    return ClipboardText();
  }

  static inline GlobalHotKeys* current_ = nullptr;
  HWND window_ = nullptr;
  Rows rows_;
  int hotkeyMessages_ = 0;
  std::unique_ptr<win32::Win32HotKeyHost> host_;
  std::unique_ptr<HotKeyTable> table_;
  win32::Win32KeyboardLayouts layouts_;
  std::unique_ptr<win32::SystemDesktop> desktop_;
  std::unique_ptr<PressRunner> runner_;
};

constexpr ShortCut CtrlAlt(WORD key) {
  return static_cast<ShortCut>(key | kShortCutCtrl | kShortCutAlt);
}

TEST_F(GlobalHotKeys, PressedCombinationReachesTheSlot) {
  rows_.hotkeys = {{1, CtrlAlt('1')}, {42, CtrlAlt(VK_F9)}};
  rows_.texts = {{1, u"first"}, {42, u"forty-two{\\n}"}};
  table_->RegisterHotKeys(rows_);
  EXPECT_EQ(table_->HotKeyId(1), ::GlobalFindAtomW(L"TQHotKey1"));
  EXPECT_EQ(table_->HotKeyId(42), ::GlobalFindAtomW(L"TQHotKey42"));
  EXPECT_GE(table_->HotKeyId(1), 0xC000);
  EXPECT_EQ(PressCtrlAlt(VK_F9), L"forty-two\r\n");
  EXPECT_EQ(PressCtrlAlt('1'), L"first");
  // Released: the combination is the system's again, and the atoms are given back.
  table_->UnregisterHotKeys();
  EXPECT_EQ(PressCtrlAlt('1'), L"(marker)");
  EXPECT_EQ(::GlobalFindAtomW(L"TQHotKey1"), 0);
}

TEST_F(GlobalHotKeys, SameCodeTwiceOnlyTheLowerSlotWorks) {
  rows_.hotkeys = {{3, CtrlAlt(VK_F8)}, {4, CtrlAlt(VK_F8)}};
  rows_.texts = {{3, u"three"}, {4, u"four"}};
  table_->RegisterHotKeys(rows_);
  EXPECT_TRUE(table_->IsRegistered(3));
  EXPECT_FALSE(table_->IsRegistered(4));
  EXPECT_EQ(PressCtrlAlt(VK_F8), L"three");
}

// Clearing a slot's hotkey and opening and closing the settings twice leaves every other slot
// answering with its own text, with the system's real atom table handing out numbers.
TEST_F(GlobalHotKeys, ClearedSlotDoesNotDisturbTheOthers) {
  rows_.hotkeys = {{1, CtrlAlt(VK_F5)}, {2, CtrlAlt(VK_F6)}, {3, CtrlAlt(VK_F7)}};
  rows_.texts = {{1, u"one"}, {2, u"two"}, {3, u"three"}};
  table_->RegisterHotKeys(rows_);
  rows_.hotkeys.erase(2);
  for (int i = 0; i < 2; ++i) {
    table_->UnregisterHotKeys();
    table_->RegisterHotKeys(rows_);
  }
  EXPECT_EQ(PressCtrlAlt(VK_F5), L"one");
  EXPECT_EQ(PressCtrlAlt(VK_F7), L"three");
  EXPECT_EQ(PressCtrlAlt(VK_F6), L"(marker)");
  EXPECT_EQ(::GlobalFindAtomW(L"TQHotKey2"), 0);
}

}  // namespace
}  // namespace quilvex
