// Text insertion for real: the system clipboard, and a multi-line Edit in another process (the
// program in front) receiving each method's messages and the synthesized Ctrl+V.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "TargetProtocol.h"
#include "WineHelpers.h"
#include "base/Error.h"
#include "engine/TextInsertion.h"
#include "win32/Win32Desktop.h"
#include "win32/Text.h"

namespace quilvex {
namespace {

using namespace test;
using ::testing::AnyOf;
using ::testing::ElementsAre;

class Insertion : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    target_ = std::make_unique<ChildProcess>(L"\"" + ExeFolder() + L"engine_target.exe\"");
    top_ = target_->FindWindowOfClass(kTargetClass);
  }
  static void TearDownTestSuite() {
    target_->Close(top_);
    target_.reset();
  }

  void SetUp() override {
    ASSERT_NE(top_, nullptr) << "engine_target.exe did not show its window";
    owner_ = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                               nullptr);
    ASSERT_NE(owner_, nullptr);
    desktop_ = std::make_unique<win32::Win32Desktop>(owner_);
    insertion_ = std::make_unique<TextInsertion>(*desktop_);
    ::SendMessageW(top_, kTargetReset, 0, 0);
    edit_ = reinterpret_cast<HWND>(::SendMessageW(top_, kTargetFocus, 0, 0));
    ASSERT_TRUE(WaitFor([&] {
      return desktop_->FocusWindow() == reinterpret_cast<WindowHandle>(edit_);
    })) << "the target's Edit does not have the focus";
  }
  void TearDown() override {
    insertion_.reset();
    desktop_.reset();
    if (owner_)
      ::DestroyWindow(owner_);
  }

  std::vector<unsigned> CharsReceived() {
    std::vector<unsigned> units;
    const LRESULT n = ::SendMessageW(top_, kTargetCharCount, 0, 0);
    for (LRESULT i = 0; i < n; ++i)
      units.push_back(static_cast<unsigned>(::SendMessageW(top_, kTargetCharAt, i, 0)));
    return units;
  }
  std::wstring EditText() { return ControlText(edit_); }

  static inline std::unique_ptr<ChildProcess> target_;
  static inline HWND top_ = nullptr;
  HWND owner_ = nullptr;
  HWND edit_ = nullptr;
  std::unique_ptr<win32::Win32Desktop> desktop_;
  std::unique_ptr<TextInsertion> insertion_;
};

TEST_F(Insertion, ClipboardHoldsTheExpandedText) {
  insertion_->PasteInFocus(u"A{\\n}B", 4);  // no delivery: the clipboard only
  EXPECT_EQ(ClipboardText(), L"A\r\nB");
  EXPECT_TRUE(CharsReceived().empty());
  insertion_->PasteInFocus(u"", 3);
  EXPECT_EQ(ClipboardText(), L"");
  ASSERT_TRUE(::OpenClipboard(nullptr));
  EXPECT_TRUE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(::GetClipboardOwner(), owner_);
  ::CloseClipboard();
}

TEST_F(Insertion, ClipboardThatCannotBeOpenedGivesTheSystemsReason) {
  // A window of this process that is gone: the system refuses to open the clipboard for it.
  HWND gone =
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ::DestroyWindow(gone);
  win32::Win32Desktop desktop(gone);
  try {
    desktop.SetClipboardText(u"x");
    GTEST_SKIP() << "this system opens the clipboard for a destroyed window";
  } catch (const Error& e) {
    const std::u16string expected =
        u"Cannot open clipboard: " + win32::SystemErrorText(ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(e.Message().rfind(u"Cannot open clipboard: ", 0), 0u);
    EXPECT_GT(e.Message().size(), 23u);             // the reason is there
    EXPECT_NE(e.Message().back(), u'\n');           // without the line end of the system's text
    EXPECT_EQ(expected.rfind(e.Message(), 0), 0u);  // and is the system's text for the error
  }
}

// Method 0 runs this thread's queue between characters; a quit found there belongs to the
// program's main loop and must still be there afterwards.
TEST_F(Insertion, ProcessMessagesLeavesTheQuitForTheMainLoop) {
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
  ::PostQuitMessage(7);
  desktop_->ProcessMessages();
  // What waited before the quit was handled; the quit itself is left in the queue.
  MSG msg;
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit was lost";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(Insertion, MethodZeroTypesSixCharactersRaw) {
  insertion_->PasteInFocus(u"A{\\n}B", 0);
  EXPECT_THAT(CharsReceived(), ElementsAre(u'A', u'{', u'\\', u'n', u'}', u'B'));
  EXPECT_EQ(EditText(), L"A{\\n}B");
  EXPECT_EQ(ClipboardText(), L"A\r\nB");
}

TEST_F(Insertion, MethodZeroSendsASurrogatePairHighFirst) {
  insertion_->PasteInFocus(u"\U0001F600", 0);
  EXPECT_THAT(CharsReceived(), ElementsAre(0xD83Du, 0xDE00u));
}

TEST_F(Insertion, MethodOneReplacesTheWholeTextRaw) {
  ::SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"old text"));
  insertion_->PasteInFocus(u"A{\\n}B", 1);
  EXPECT_EQ(EditText(), L"A{\\n}B");
  EXPECT_TRUE(CharsReceived().empty());
}

TEST_F(Insertion, MethodTwoPastesTheExpandedText) {
  insertion_->PasteInFocus(u"A{\\N}B", 2);
  EXPECT_EQ(EditText(), L"A\r\nB");
}

TEST_F(Insertion, NegativeMethodSendsNothing) {
  insertion_->PasteInFocus(u"xyz", -1);
  EXPECT_EQ(ClipboardText(), L"xyz");
  EXPECT_EQ(EditText(), L"");
  EXPECT_TRUE(CharsReceived().empty());
}

TEST_F(Insertion, MethodThreeSynthesizesExactlyCtrlV) {
  KeyRecorder keys;
  ASSERT_TRUE(keys.Ready());
  insertion_->PasteInFocus(u"A{\\n}B", 3);
  ASSERT_TRUE(WaitFor([&] { return keys.Events().size() >= 4; }));
  ASSERT_TRUE(WaitFor([&] { return EditText() == L"A\r\nB"; })) << "the target did not paste";
  EXPECT_THAT(keys.Events(), ElementsAre("down 11", "down 56", "up 56", "up 11"));
}

// Alt still held from a Ctrl+Alt hotkey: the Ctrl+V waits until it is let go, then pastes.
// Ctrl, still held as well, is not waited for and left to the user. (The hotkey's own key, F9
// here, goes down and up before: an Alt pressed and released alone would open the target's
// window menu instead.)
TEST_F(Insertion, MethodThreeWaitsForAltToBeReleased) {
  KeyRecorder keys;
  ASSERT_TRUE(keys.Ready());
  SendKey(VK_MENU, false);
  SendKey(VK_CONTROL, false);
  SendKey(VK_F9, false);
  SendKey(VK_F9, true);
  ASSERT_TRUE(WaitFor([] { return (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0; }));
  std::thread user([] {
    ::Sleep(200);
    SendKey(VK_MENU, true);
    ::Sleep(300);
    SendKey(VK_CONTROL, true);
  });
  insertion_->PasteInFocus(u"pasted", 3);
  user.join();
  ASSERT_TRUE(WaitFor([&] { return keys.Events().size() >= 10; }));
  EXPECT_THAT(keys.Events(), ElementsAre("down 12", "down 11", "down 78", "up 78", "up 12",
                                         "down 11", "down 56", "up 56", "up 11", "up 11"));
  EXPECT_TRUE(WaitFor([&] { return EditText() == L"pasted"; })) << "nothing was pasted";
}

// The target's thread stops answering: the insertion gives up after one bounded wait instead
// of waiting for every character, and sends the rest nowhere.
TEST_F(Insertion, HungTargetDoesNotFreezeTheProgram) {
  constexpr DWORD kHangMs = 5000;
  ::PostMessageW(top_, kTargetHang, kHangMs, 0);
  ::Sleep(100);  // let the target enter its sleep
  const ULONGLONG start = ::GetTickCount64();
  insertion_->PasteInFocus(u"abcdef", 0);
  const ULONGLONG waited = ::GetTickCount64() - start;
  EXPECT_LT(waited, 3ULL * kSendTimeoutMs) << "waited for more than one message";
  EXPECT_GE(waited, kSendTimeoutMs / 2);
  // Once the target wakes up, it has at most the one message that timed out (the system may
  // still deliver it late) and nothing after it.
  EXPECT_THAT(CharsReceived(), AnyOf(ElementsAre(), ElementsAre(u'a')));
}

}  // namespace
}  // namespace quilvex
