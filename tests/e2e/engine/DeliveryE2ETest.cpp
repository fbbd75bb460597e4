// quilvex.exe end to end with Wine's Notepad in front: a slot bound to Ctrl+V itself pastes once
// and the program goes idle, and a clipboard that another program holds for a moment is waited
// for, while one held for long gives the error and keeps its content.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "NotepadInFront.h"
#include "tests/win32/shell/BoxWatcher.h"

namespace quilvex::e2e {
namespace {

using quilvex::test::ClipboardText;
using quilvex::test::ControlText;
using quilvex::test::PressCombination;
using quilvex::testing::BoxAnswerer;
using quilvex::testing::WaitForBox;

constexpr wchar_t kErrorTitle[] = L"TQ Quilvex";
constexpr int kCtrlAltF11 = 0x4000 | 0x8000 | VK_F11;

void SetClipboard(const std::wstring& text) {
  ASSERT_TRUE(WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 2000));
  ::EmptyClipboard();
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(::GlobalLock(block), text.c_str(), bytes);
  ::GlobalUnlock(block);
  ::SetClipboardData(CF_UNICODETEXT, block);
  ::CloseClipboard();
}

// Another program holding the clipboard open for a while, from a thread of this process.
class ClipboardHolder {
 public:
  explicit ClipboardHolder(DWORD holdMs) {
    thread_ = std::thread([this, holdMs] {
      HWND owner =
          ::CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
      opened_ = ::OpenClipboard(owner) != FALSE;
      ready_ = true;
      ::Sleep(holdMs);
      if (opened_)
        ::CloseClipboard();
      ::DestroyWindow(owner);
      done_ = true;
    });
    WaitUntil([this] { return ready_.load(); });
  }
  ~ClipboardHolder() { thread_.join(); }
  bool Opened() const { return opened_; }
  bool Done() const { return done_; }

 private:
  std::thread thread_;
  std::atomic<bool> opened_{false}, ready_{false}, done_{false};
};

using Delivery = NotepadInFront;

TEST_F(Delivery, ASlotOnCtrlVPastesOnceAndTheProgramGoesIdle) {
  CheckCtrlVSlotPastesOnceAndGoesIdle(0);
}

TEST_F(Delivery, AClipboardHeldForAMomentIsWaitedFor) {
  Start(OneSlotSettings(2, kCtrlAltF11, "after the wait"));
  SetClipboard(L"previous");
  {
    ClipboardHolder holder(200);
    ASSERT_TRUE(holder.Opened());
    PressCombination({VK_CONTROL, VK_MENU}, VK_F11);
    EXPECT_TRUE(WaitUntil([] { return ControlText(edit_) == L"after the wait"; }))
        << ::testing::PrintToString(ControlText(edit_));
  }
  EXPECT_EQ(WaitForBox(kErrorTitle, 500), nullptr) << "an error was shown";
  EXPECT_EQ(ClipboardText(), L"after the wait");
}

TEST_F(Delivery, AClipboardHeldForLongGivesTheErrorAndKeepsItsContent) {
  Start(OneSlotSettings(2, kCtrlAltF11, "never delivered"));
  SetClipboard(L"previous");
  {
    BoxAnswerer error(kErrorTitle, IDOK, 5000);
    ClipboardHolder holder(2000);
    ASSERT_TRUE(holder.Opened());
    PressCombination({VK_CONTROL, VK_MENU}, VK_F11);
    ASSERT_TRUE(error.Answered()) << "no error for the held clipboard";
    EXPECT_NE(error.Seen().text.find(L"Cannot open clipboard"), std::wstring::npos)
        << ::testing::PrintToString(error.Seen().text);
  }
  EXPECT_EQ(ClipboardText(), L"previous");
  EXPECT_EQ(ControlText(edit_), L"");
}

}  // namespace
}  // namespace quilvex::e2e
