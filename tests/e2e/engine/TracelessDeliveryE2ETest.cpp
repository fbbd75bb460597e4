// quilvex.exe end to end with Wine's Notepad in front: a press leaves the text on the clipboard
// marked to stay out of the clipboard history, the cloud clipboard and clipboard managers (unless
// the settings file lets it in); a hotkey
// held long after the program stopped waiting for it still pastes, and leaves no key down; and a
// slot bound to Ctrl+V pastes once and goes idle while a slow keyboard hook holds up every key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NotepadInFront.h"

namespace quilvex::e2e {
namespace {

using quilvex::test::ClipboardDword;
using quilvex::test::ClipboardText;
using quilvex::test::ControlText;
using quilvex::test::PressCombination;
using quilvex::test::SendKey;

constexpr int kCtrlAlt1 = 0x4000 | 0x8000 | '1';
constexpr wchar_t kNoHistory[] = L"CanIncludeInClipboardHistory";
constexpr wchar_t kNoCloud[] = L"CanUploadToCloudClipboard";
constexpr wchar_t kNoMonitor[] = L"ExcludeClipboardContentFromMonitorProcessing";
constexpr wchar_t kViewerIgnore[] = L"Clipboard Viewer Ignore";

// The virtual keys the system reports down right now.
std::vector<int> KeysDown() {
  std::vector<int> down;
  for (int vk = 1; vk < 256; ++vk) {
    if (::GetAsyncKeyState(vk) & 0x8000)
      down.push_back(vk);
  }
  return down;
}

using TracelessDelivery = NotepadInFront;

TEST_F(TracelessDelivery, TheClipboardTextStaysOutOfTheHistoryUnlessTheSettingsLetItIn) {
  const struct {
    const char* params;
    std::optional<DWORD> mark;
  } cases[] = {{"", DWORD{0}}, {"ClipboardHistory=1", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    Start(OneSlotSettings(2, kCtrlAlt1, "account 1234", c.params));
    PressCombination({VK_CONTROL, VK_MENU}, '1');
    ASSERT_TRUE(WaitUntil([] { return ControlText(edit_) == L"account 1234"; }))
        << ::testing::PrintToString(ControlText(edit_));
    EXPECT_EQ(ClipboardText(), L"account 1234");
    EXPECT_EQ(ClipboardDword(kNoHistory), c.mark);
    EXPECT_EQ(ClipboardDword(kNoCloud), c.mark);
    EXPECT_EQ(ClipboardDword(kNoMonitor), c.mark);
    EXPECT_EQ(ClipboardDword(kViewerIgnore), c.mark);
    q_.Kill();
  }
}

// The user holds Ctrl+Alt+1 for 2.5 s, long after the program stopped waiting for Alt: the keys
// are released for Notepad around the Ctrl+V, and put back while the user holds them.
TEST_F(TracelessDelivery, AHotkeyHeldLongStillPastesAndLeavesNoKeyDown) {
  Start(OneSlotSettings(3, kCtrlAlt1, "held long"));
  SendKey(VK_CONTROL, false);
  SendKey(VK_MENU, false);
  SendKey('1', false);
  EXPECT_TRUE(WaitUntil([] { return ControlText(edit_) == L"held long"; }, 2000))
      << ::testing::PrintToString(ControlText(edit_));
  ::Sleep(2500 - 1000);
  // What the user holds is down, as the keyboard has it.
  EXPECT_TRUE(::GetAsyncKeyState(VK_CONTROL) & 0x8000);
  EXPECT_TRUE(::GetAsyncKeyState(VK_MENU) & 0x8000);
  SendKey('1', true);
  SendKey(VK_MENU, true);
  SendKey(VK_CONTROL, true);
  EXPECT_TRUE(q_.Sync());
  EXPECT_EQ(KeysDown(), std::vector<int>{});
  EXPECT_EQ(ControlText(edit_), L"held long");
  // No menu opened by a lone Alt: a key typed now goes into the text.
  SendKey('Z', false);
  SendKey('Z', true);
  EXPECT_TRUE(WaitUntil([] { return ControlText(edit_) == L"held longz"; }))
      << ::testing::PrintToString(ControlText(edit_));
}

TEST_F(TracelessDelivery, ACtrlVSlotPastesOnceWhileASlowHookHoldsUpTheKeys) {
  CheckCtrlVSlotPastesOnceAndGoesIdle(200);
}

}  // namespace
}  // namespace quilvex::e2e
