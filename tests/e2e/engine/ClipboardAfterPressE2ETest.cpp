// quilvex.exe end to end with Wine's Notepad in front, and this test as the other programs that
// use the clipboard: with ClipboardRestore the user's own clipboard, every format of it, comes
// back after the snippet was pasted (after the target's read, however late it comes), and a copy
// made after the press is never overwritten; with ClipboardClearSeconds the snippet leaves the
// clipboard after that time unless the user copied meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NotepadInFront.h"

namespace quilvex::e2e {
namespace {

using quilvex::test::ClipboardText;
using quilvex::test::ControlText;
using quilvex::test::PressCombination;

constexpr int kCtrlAlt1 = 0x4000 | 0x8000 | '1';
// The format that a clipboard manager honours to leave the snippet alone: put first, so that
// its presence tells the snippet is on the clipboard without asking for the text.
constexpr wchar_t kNoMonitor[] = L"ExcludeClipboardContentFromMonitorProcessing";

using Bytes = std::vector<unsigned char>;

// The bytes of `format` on the clipboard; empty when it holds none.
Bytes ClipboardBytes(UINT format) {
  Bytes bytes;
  for (int attempt = 0; attempt < 50 && !::OpenClipboard(nullptr); ++attempt)
    ::Sleep(10);
  if (HANDLE data = ::GetClipboardData(format)) {
    if (const auto* p = static_cast<const unsigned char*>(::GlobalLock(data))) {
      bytes.assign(p, p + ::GlobalSize(data));
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return bytes;
}

// Puts the formats on the clipboard as one copy of another program.
void CopyFormats(const std::vector<std::pair<UINT, Bytes>>& formats) {
  for (int attempt = 0; attempt < 50 && !::OpenClipboard(nullptr); ++attempt)
    ::Sleep(10);
  ::EmptyClipboard();
  for (const auto& [format, bytes] : formats) {
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<unsigned char*>(::GlobalLock(mem)));
    ::GlobalUnlock(mem);
    if (!::SetClipboardData(format, mem))
      ::GlobalFree(mem);
  }
  ::CloseClipboard();
}

Bytes TextBytes(const std::wstring& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  return Bytes(p, p + (text.size() + 1) * sizeof(wchar_t));
}

bool SnippetOnClipboard() {
  return ::IsClipboardFormatAvailable(::RegisterClipboardFormatW(kNoMonitor)) != FALSE;
}

using ClipboardAfterPress = NotepadInFront;

// The user had copied text with an HTML form and a format of the copying program's own (with
// bytes no text has). A Ctrl+V slot pastes the snippet into Notepad; then the clipboard holds the
// user's three formats again, byte for byte, and Notepad holds the snippet, not the old text.
TEST_F(ClipboardAfterPress, RestoreGivesBackEveryFormatOfTheUsersClipboard) {
  const UINT html = ::RegisterClipboardFormatW(L"HTML Format");
  const UINT own = ::RegisterClipboardFormatW(L"Quilvex Test Private Data");
  const std::string htmlText =
      "Version:0.9\r\nStartHTML:0\r\nEndHTML:0\r\n<html><body><b>old</b> text</body></html>";
  const std::vector<std::pair<UINT, Bytes>> users = {
      {CF_UNICODETEXT, TextBytes(L"old text")},
      {html, Bytes(htmlText.begin(), htmlText.end())},
      {own, Bytes{0, 1, 2, 0xFF, 0, 0x80, 7}},
  };
  Start(OneSlotSettings(3, kCtrlAlt1, "the snippet", "ClipboardRestore=1"));
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    ASSERT_TRUE(EmptyInFront());
    CopyFormats(users);
    PressCombination({VK_CONTROL, VK_MENU}, '1');
    ASSERT_TRUE(WaitUntil([] { return ControlText(edit_) == L"the snippet"; }))
        << ::testing::PrintToString(ControlText(edit_));
    // Asking whether a format is there renders nothing: the test does not read the snippet the
    // way a clipboard manager would.
    ASSERT_TRUE(WaitUntil([&] { return ::IsClipboardFormatAvailable(own) != FALSE; }, 3000));
    for (const auto& [format, bytes] : users) {
      SCOPED_TRACE(format);
      const Bytes now = ClipboardBytes(format);
      ASSERT_GE(now.size(), bytes.size());
      EXPECT_EQ(Bytes(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(bytes.size())), bytes);
      // The system may round a block up; what it adds is never data.
      EXPECT_LE(now.size(), bytes.size() + 16);
    }
    EXPECT_FALSE(SnippetOnClipboard());
    EXPECT_EQ(ControlText(edit_), L"the snippet");
  }
}

// The user copies something between the press and the restore (here the moment the snippet is on
// the clipboard, before Notepad could read it): that copy stays, whatever Notepad pasted.
TEST_F(ClipboardAfterPress, RestoreLeavesACopyMadeAfterThePress) {
  Start(OneSlotSettings(3, kCtrlAlt1, "the snippet", "ClipboardRestore=1"));
  quilvex::test::SetClipboardText(L"before the press");
  ASSERT_FALSE(SnippetOnClipboard());
  PressCombination({VK_CONTROL, VK_MENU}, '1');
  // Watched without pause: Notepad reads some milliseconds after the snippet came.
  const ULONGLONG start = ::GetTickCount64();
  while (!SnippetOnClipboard() && ::GetTickCount64() - start < 2000) {
  }
  ASSERT_TRUE(SnippetOnClipboard());
  quilvex::test::SetClipboardText(L"copied after the press");
  // Notepad may paste either text, or nothing at all: while this test has the clipboard open for
  // its copy, Notepad's own opening of it fails and its paste does nothing (as on Windows). The
  // restore then waits for its bound, so the wait below goes past that bound either way.
  WaitUntil([] { return !ControlText(edit_).empty(); });
  ::Sleep(3000);
  EXPECT_EQ(ClipboardText(), L"copied after the press");
}

// A target that reads the clipboard late: this test's own window, which takes Ctrl+V and reads
// the clipboard `readAfterMs` later (as Office, Electron programs and browsers may). It gets the
// snippet, not the old clipboard (which a restore on a blind timer would give it), and the old
// clipboard comes back after its read.
struct SlowPasteTarget {
  static inline UINT readAfterMs = 0;
  static inline std::wstring pasted;
  static inline bool read = false;
  static inline bool pressed = false;

  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_KEYDOWN && wp == 'V' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
      pressed = true;
      ::SetTimer(w, 1, readAfterMs, nullptr);
      return 0;
    }
    if (m == WM_TIMER) {
      ::KillTimer(w, 1);
      if (::OpenClipboard(w)) {
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
          if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(data))) {
            pasted = p;
            ::GlobalUnlock(data);
          }
        }
        ::CloseClipboard();
      }
      read = true;
      return 0;
    }
    return ::DefWindowProcW(w, m, wp, lp);
  }
};

TEST_F(ClipboardAfterPress, ATargetThatReadsLateGetsTheSnippetThenTheUserGetsTheClipboardBack) {
  Start(OneSlotSettings(3, kCtrlAlt1, "the snippet", "ClipboardRestore=1"));
  WNDCLASSW wc{};
  wc.lpfnWndProc = SlowPasteTarget::Proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QuilvexSlowPasteTarget";
  ::RegisterClassW(&wc);
  HWND window =
      ::CreateWindowExW(0, wc.lpszClassName, L"Slow paste target", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        100, 100, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  for (const UINT readAfterMs : {600u, 1500u}) {
    SCOPED_TRACE(readAfterMs);
    SlowPasteTarget::readAfterMs = readAfterMs;
    SlowPasteTarget::pasted.clear();
    SlowPasteTarget::read = SlowPasteTarget::pressed = false;
    ::SetForegroundWindow(window);
    ASSERT_TRUE(test::WaitFor([&] { return ::GetForegroundWindow() == window; }, 2000));
    test::WaitFor([] { return false; }, 300);  // the focus has settled
    quilvex::test::SetClipboardText(L"the old clipboard");
    PressCombination({VK_CONTROL, VK_MENU}, '1');
    ASSERT_TRUE(test::WaitFor([] { return SlowPasteTarget::read; }, 5000))
        << "no Ctrl+V came: " << SlowPasteTarget::pressed;
    EXPECT_EQ(SlowPasteTarget::pasted, L"the snippet");
    EXPECT_TRUE(test::WaitFor([] { return ClipboardText() == L"the old clipboard"; }, 3000))
        << ::testing::PrintToString(ClipboardText());
  }
  ::DestroyWindow(window);
}

// Clear on: the snippet is gone from the clipboard after the time, also when the user opened the
// settings window meanwhile; a copy the user made meanwhile stays. The text reached Notepad in
// every case.
TEST_F(ClipboardAfterPress, ClearEmptiesOnlyTheSnippet) {
  enum class Meanwhile { kNothing, kUserCopies, kSettingsOpen };
  for (const Meanwhile meanwhile :
       {Meanwhile::kNothing, Meanwhile::kUserCopies, Meanwhile::kSettingsOpen}) {
    SCOPED_TRACE(static_cast<int>(meanwhile));
    Start(OneSlotSettings(3, kCtrlAlt1, "a secret", "ClipboardClearSeconds=1"));
    quilvex::test::SetClipboardText(L"before the press");
    PressCombination({VK_CONTROL, VK_MENU}, '1');
    ASSERT_TRUE(WaitUntil([] { return ControlText(edit_) == L"a secret"; }))
        << ::testing::PrintToString(ControlText(edit_));
    EXPECT_EQ(ClipboardText(), L"a secret");
    if (meanwhile == Meanwhile::kUserCopies)
      quilvex::test::SetClipboardText(L"the user's copy");
    if (meanwhile == Meanwhile::kSettingsOpen) {
      ASSERT_TRUE(q_.OpenSettings());
    }
    ::Sleep(2500);
    if (meanwhile == Meanwhile::kUserCopies) {
      EXPECT_EQ(ClipboardText(), L"the user's copy");
    } else {
      EXPECT_EQ(::CountClipboardFormats(), 0);
      EXPECT_EQ(ClipboardText(), L"");
    }
    q_.Kill();
  }
}

}  // namespace
}  // namespace quilvex::e2e
