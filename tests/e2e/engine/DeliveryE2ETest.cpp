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
constexpr int kCtrlV = 0x4000 | 'V';
constexpr int kCtrlAltF11 = 0x4000 | 0x8000 | VK_F11;

std::string Settings(int method, int hotKey, const std::string& text) {
  return "\xEF\xBB\xBF[Settings]\r\nMethod=" + std::to_string(method) +
         "\r\n\r\n[String1]\r\nText=" + text + "\r\nHotkey=" + std::to_string(hotKey) + "\r\n\r\n";
}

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
  Start(Settings(3, kCtrlV, "pasted once"));
  PressCombination({VK_CONTROL}, 'V');
  EXPECT_TRUE(WaitUntil([] { return ControlText(edit_) == L"pasted once"; }))
      << ::testing::PrintToString(ControlText(edit_));
  ::Sleep(1000);
  EXPECT_EQ(ControlText(edit_), L"pasted once") << "delivered more than once";
  const double before = CpuMs(q_.Process());
  ::Sleep(1000);
  const double used = CpuMs(q_.Process()) - before;
  EXPECT_LT(used, 50.0) << "the program still works: " << used << " ms of processor time in 1 s";
  // The slot's hotkey is registered again: a second press pastes a second time.
  PressCombination({VK_CONTROL}, 'V');
  EXPECT_TRUE(WaitUntil([] { return ControlText(edit_) == L"pasted oncepasted once"; }))
      << ::testing::PrintToString(ControlText(edit_));
}

TEST_F(Delivery, AClipboardHeldForAMomentIsWaitedFor) {
  Start(Settings(2, kCtrlAltF11, "after the wait"));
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
  Start(Settings(2, kCtrlAltF11, "never delivered"));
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
