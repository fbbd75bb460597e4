// A press for real: the system clipboard, and a multi-line Edit in another process (the program in
// front) receiving each method's messages and the synthesized Ctrl+V.
#include <windows.h>

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/InsertionTarget.h"
#include "tests/support/WineHelpers.h"
#include "base/Error.h"
#include "engine/Press.h"
#include "win32/SystemDesktop.h"
#include "win32/Text.h"
#include "win32/Win32KeyboardLayouts.h"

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
    desktop_ = std::make_unique<win32::SystemDesktop>();
    runner_ = std::make_unique<PressRunner>(desktop_->Ports(), layouts_);
    ::SendMessageW(top_, kTargetReset, 0, 0);
    edit_ = reinterpret_cast<HWND>(::SendMessageW(top_, kTargetFocus, 0, 0));
    ASSERT_TRUE(WaitFor([&] {
      return desktop_->target.FocusWindow() == reinterpret_cast<WindowHandle>(edit_);
    })) << "the target's Edit does not have the focus";
  }
  void TearDown() override {
    runner_.reset();
    desktop_.reset();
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
  HWND edit_ = nullptr;
  // Presses of a text as it is, by a method.
  void Press(const std::u16string& text, InsertionMethod method) {
    PressRequest request;
    request.text = text;
    request.method = method;
    runner_->Run(request);
  }

  win32::Win32KeyboardLayouts layouts_;
  std::unique_ptr<win32::SystemDesktop> desktop_;
  std::unique_ptr<PressRunner> runner_;
};

TEST_F(Insertion, ClipboardHoldsTheExpandedText) {
  // A method past the last one delivers nothing: the clipboard only. (The number after the last
  // of the older methods is typing as keystrokes, whose keys reach the target some time later.)
  Press(u"A{\\n}B", static_cast<InsertionMethod>(kMethodCount));
  EXPECT_EQ(ClipboardText(), L"A\r\nB");
  EXPECT_TRUE(CharsReceived().empty());
  Press(u"", InsertionMethod::kPasteKeys);
  EXPECT_EQ(ClipboardText(), L"");
  ASSERT_TRUE(::OpenClipboard(nullptr));
  EXPECT_TRUE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(::GetClipboardOwner(), desktop_->clipboard.Owner());
  EXPECT_NE(desktop_->clipboard.Owner(), nullptr);
  ::CloseClipboard();
}

// The formats on the clipboard in the order they were put there.
std::vector<UINT> ClipboardFormats() {
  std::vector<UINT> formats;
  if (!::OpenClipboard(nullptr))
    return formats;
  for (UINT f = ::EnumClipboardFormats(0); f != 0; f = ::EnumClipboardFormats(f))
    formats.push_back(f);
  ::CloseClipboard();
  return formats;
}

// Marked, the text carries the four formats that keep it out of the clipboard history, the
// cloud clipboard and clipboard managers, each a DWORD 0, all put there before the text (a
// manager that reads the text the moment it comes finds them with it), made at once or on
// request alike; let in, the clipboard holds the text alone. The text is the same either way, so
// Ctrl+V by hand pastes it.
TEST_F(Insertion, TheClipboardTextIsMarkedPrivateUnlessLetIntoTheHistory) {
  for (const ClipboardRendering rendering :
       {ClipboardRendering::kNow, ClipboardRendering::kOnRequest}) {
    SCOPED_TRACE(static_cast<int>(rendering));
    desktop_->clipboard.SetClipboardText(u"secret", ClipboardHistory::kKeepOut, rendering);
    const std::vector<UINT> formats = ClipboardFormats();
    const auto text = std::find(formats.begin(), formats.end(), CF_UNICODETEXT);
    ASSERT_NE(text, formats.end());
    for (const wchar_t* name : win32::kPrivacyFormats) {
      SCOPED_TRACE(::testing::PrintToString(std::wstring(name)));
      const auto marker =
          std::find(formats.begin(), formats.end(), ::RegisterClipboardFormatW(name));
      EXPECT_LT(marker, text) << "missing, or after the text";
      EXPECT_EQ(ClipboardDword(name), std::optional<DWORD>(0));
    }
    EXPECT_EQ(ClipboardText(), L"secret");
    desktop_->clipboard.SetClipboardText(u"shared", ClipboardHistory::kAllow, rendering);
    EXPECT_EQ(ClipboardText(), L"shared");
    for (const wchar_t* name : win32::kPrivacyFormats)
      EXPECT_EQ(ClipboardDword(name), std::nullopt);
  }
}

// The desktop's side of a restore: the user's copy is kept and comes back over the snippet,
// also after the snippet's text was made on request; a snippet is never kept as the user's
// content; and a copy made after the snippet is never overwritten. The clearing takes the
// snippet, and only the snippet.
TEST_F(Insertion, TheKeptClipboardComesBackOnlyOverTheSnippet) {
  SetClipboardText(L"the user's copy");
  ASSERT_TRUE(desktop_->clipboard.KeepClipboard());
  desktop_->clipboard.SetClipboardText(u"snippet", ClipboardHistory::kKeepOut,
                                       ClipboardRendering::kOnRequest);
  EXPECT_TRUE(desktop_->clipboard.SnippetOnClipboard());
  EXPECT_EQ(ClipboardText(), L"snippet");  // made on request, for a program without a window
  EXPECT_TRUE(desktop_->clipboard.SnippetOnClipboard());
  EXPECT_FALSE(desktop_->clipboard.SnippetRequestedBy(::GetCurrentProcessId()));
  EXPECT_TRUE(desktop_->clipboard.RestoreClipboard());
  EXPECT_EQ(ClipboardText(), L"the user's copy");
  EXPECT_FALSE(desktop_->clipboard.SnippetOnClipboard());
  EXPECT_FALSE(desktop_->clipboard.RestoreClipboard()) << "the copy is put back once";

  // A snippet on the clipboard with no copy from before it: nothing to give back.
  desktop_->clipboard.SetClipboardText(u"left", ClipboardHistory::kKeepOut,
                                       ClipboardRendering::kNow);
  EXPECT_FALSE(desktop_->clipboard.KeepClipboard());
  desktop_->clipboard.SetClipboardText(u"next", ClipboardHistory::kKeepOut,
                                       ClipboardRendering::kNow);
  EXPECT_FALSE(desktop_->clipboard.RestoreClipboard());
  EXPECT_EQ(ClipboardText(), L"next");

  // A copy made after the snippet stays.
  SetClipboardText(L"before");
  ASSERT_TRUE(desktop_->clipboard.KeepClipboard());
  desktop_->clipboard.SetClipboardText(u"snippet", ClipboardHistory::kKeepOut,
                                       ClipboardRendering::kNow);
  SetClipboardText(L"copied after");
  EXPECT_FALSE(desktop_->clipboard.SnippetOnClipboard());
  EXPECT_FALSE(desktop_->clipboard.RestoreClipboard());
  EXPECT_EQ(ClipboardText(), L"copied after");
}

// A program may put its data on the clipboard without emptying it first: the clipboard's owner
// stays this program's window, but the content is no longer the snippet. Nothing is put back
// over it, and the clearing leaves it alone.
TEST_F(Insertion, DataPutWithoutEmptyingTheClipboardIsNoLongerTheSnippet) {
  SetClipboardText(L"the user's copy");
  ASSERT_TRUE(desktop_->clipboard.KeepClipboard());
  desktop_->clipboard.SetClipboardText(u"snippet", ClipboardHistory::kKeepOut,
                                       ClipboardRendering::kNow);
  ASSERT_TRUE(desktop_->clipboard.SnippetOnClipboard());
  const std::wstring changed = L"changed in place";
  ASSERT_TRUE(::OpenClipboard(nullptr));
  const std::size_t bytes = (changed.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(block, nullptr);
  std::memcpy(::GlobalLock(block), changed.c_str(), bytes);
  ::GlobalUnlock(block);
  const bool put = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  ::CloseClipboard();
  ASSERT_TRUE(put);
  ASSERT_EQ(::GetClipboardOwner(), desktop_->clipboard.Owner()) << "the owner changed";
  EXPECT_FALSE(desktop_->clipboard.SnippetOnClipboard());
  EXPECT_FALSE(desktop_->clipboard.RestoreClipboard());
  EXPECT_EQ(ClipboardText(), changed);
}

// The privacy markers are read as a whole DWORD each: a block of another size in a marker's format
// is no marker, so a marker put there with the wrong size cannot pass for one.
TEST(ClipboardMarkerReading, OnlyAWholeDwordIsAMarker) {
  constexpr wchar_t kFormatName[] = L"QuilvexTestMarker";
  const UINT format = ::RegisterClipboardFormatW(kFormatName);
  ASSERT_NE(format, 0u);
  const struct {
    const char* what;
    std::size_t size;
    std::optional<DWORD> read;
  } cases[] = {{"a DWORD", sizeof(DWORD), DWORD{0}}, {"two bytes", 2, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.size);
    ASSERT_NE(block, nullptr);
    const bool put = ::SetClipboardData(format, block) != nullptr;
    ::CloseClipboard();
    ASSERT_TRUE(put);
    EXPECT_EQ(ClipboardDword(kFormatName), c.read);
  }
}

// The integrity level of a process's token: our own is a real level, a process we start shares
// our token's level, and so does the program in front here; no process has none.
TEST_F(Insertion, IntegrityLevelsOfOurOwnAndTheForegroundProcess) {
  const std::optional<std::uint32_t> own = win32::ProcessIntegrity(::GetCurrentProcessId());
  ASSERT_TRUE(own.has_value());
  EXPECT_GE(*own, static_cast<std::uint32_t>(SECURITY_MANDATORY_LOW_RID));
  EXPECT_LE(*own, static_cast<std::uint32_t>(SECURITY_MANDATORY_SYSTEM_RID));
  EXPECT_EQ(*own % 0x1000, 0u) << std::hex << *own;
  EXPECT_EQ(desktop_->target.OwnIntegrity(), own);
  EXPECT_EQ(win32::ProcessIntegrity(target_->Id()), own);

  const WindowHandle window = desktop_->target.ForegroundWindow();
  const TargetProcess front =
      desktop_->target.ProcessOf(window, desktop_->target.WindowProcess(window));
  EXPECT_EQ(front.id, target_->Id());
  EXPECT_NE(front.started, 0u);
  EXPECT_EQ(front.integrity, own);

  // Process ids are multiples of four: 1 is no process.
  EXPECT_EQ(win32::ProcessIntegrity(1), std::nullopt);
}

// Another program has the clipboard open (in the middle of its own copy or paste): the system
// refuses it to us, and the message gives the system's reason. Once the other program lets go,
// the clipboard works again.
TEST_F(Insertion, AClipboardHeldByAnotherProgramGivesTheSystemsReason) {
  ASSERT_EQ(::SendMessageW(top_, kTargetHoldClipboard, 0, 0), 1)
      << "the target could not open the clipboard";
  std::optional<std::u16string> message;
  try {
    desktop_->clipboard.SetClipboardText(u"x", ClipboardHistory::kKeepOut,
                                         ClipboardRendering::kNow);
  } catch (const Error& e) {
    message = e.Message();
  }
  ASSERT_EQ(::SendMessageW(top_, kTargetReleaseClipboard, 0, 0), 1);
  ASSERT_TRUE(message.has_value()) << "the clipboard opened while another program held it";
  // The system's text for the error, without its line end and closing full stop.
  std::u16string reason = win32::SystemErrorText(ERROR_ACCESS_DENIED);
  while (!reason.empty() && (reason.back() <= u' ' || reason.back() == u'.'))
    reason.pop_back();
  ASSERT_FALSE(reason.empty());
  EXPECT_EQ(*message, u"Cannot open clipboard: " + reason);

  desktop_->clipboard.SetClipboardText(u"free again", ClipboardHistory::kKeepOut,
                                       ClipboardRendering::kNow);
  EXPECT_EQ(ClipboardText(), L"free again");
}

// Method 0 runs this thread's queue between characters; a quit found there belongs to the
// program's main loop and must still be there afterwards.
TEST_F(Insertion, ProcessMessagesLeavesTheQuitForTheMainLoop) {
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
  ::PostQuitMessage(7);
  desktop_->clock.ProcessMessages();
  // What waited before the quit was handled; the quit itself is left in the queue.
  MSG msg;
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit was lost";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(Insertion, MethodZeroTypesSixCharactersRaw) {
  Press(u"A{\\n}B", InsertionMethod::kTypeCharacters);
  EXPECT_THAT(CharsReceived(), ElementsAre(u'A', u'{', u'\\', u'n', u'}', u'B'));
  EXPECT_EQ(EditText(), L"A{\\n}B");
  EXPECT_EQ(ClipboardText(), L"A\r\nB");
}

TEST_F(Insertion, MethodZeroSendsASurrogatePairHighFirst) {
  Press(u"\U0001F600", InsertionMethod::kTypeCharacters);
  EXPECT_THAT(CharsReceived(), ElementsAre(0xD83Du, 0xDE00u));
}

TEST_F(Insertion, MethodOneReplacesTheWholeTextRaw) {
  ::SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"old text"));
  Press(u"A{\\n}B", InsertionMethod::kReplaceText);
  EXPECT_EQ(EditText(), L"A{\\n}B");
  EXPECT_TRUE(CharsReceived().empty());
}

TEST_F(Insertion, MethodTwoPastesTheExpandedText) {
  Press(u"A{\\N}B", InsertionMethod::kPasteMessage);
  EXPECT_EQ(EditText(), L"A\r\nB");
}

TEST_F(Insertion, NegativeMethodSendsNothing) {
  Press(u"xyz", static_cast<InsertionMethod>(-1));
  EXPECT_EQ(ClipboardText(), L"xyz");
  EXPECT_EQ(EditText(), L"");
  EXPECT_TRUE(CharsReceived().empty());
}

TEST_F(Insertion, MethodThreeSynthesizesExactlyCtrlV) {
  KeyRecorder keys;
  ASSERT_TRUE(keys.Ready());
  Press(u"A{\\n}B", InsertionMethod::kPasteKeys);
  ASSERT_TRUE(WaitFor([&] { return keys.Events().size() >= 4; }));
  ASSERT_TRUE(WaitFor([&] { return EditText() == L"A\r\nB"; })) << "the target did not paste";
  EXPECT_THAT(keys.EventsSoFar(), ElementsAre("down 11", "down 56", "up 56", "up 11"));
}

// Alt still held from a Ctrl+Alt hotkey: the Ctrl+V waits until it is let go, then pastes.
// Ctrl, still held as well, is not waited for; the sequence's Ctrl up releases it, and it is put
// back if the user still holds it then. (The hotkey's own key, F9 here, goes down and up before:
// an Alt pressed and released alone would open the target's window menu instead.)
TEST_F(Insertion, MethodThreeWaitsForAltToBeReleased) {
  KeyRecorder keys;
  ASSERT_TRUE(keys.Ready());
  SendKey(VK_MENU, false);
  SendKey(VK_CONTROL, false);
  SendKey(VK_F9, false);
  SendKey(VK_F9, true);
  ASSERT_TRUE(WaitFor([] { return (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0; }));
  ASSERT_TRUE(WaitFor([&] { return keys.Events().size() == 4; }));
  // The user lets go of Alt once the insertion has put the text on the clipboard (its last step
  // before the wait), and of Ctrl once the Ctrl+V has gone out.
  // (The clipboard's sequence number tells without opening it, which would get in the way.)
  const DWORD clipboardBefore = ::GetClipboardSequenceNumber();
  std::atomic<bool> userDone{false};
  std::atomic<bool> userEnded{false};
  std::thread user([&] {
    const ULONGLONG end = ::GetTickCount64() + 5000;
    while (::GetClipboardSequenceNumber() == clipboardBefore && ::GetTickCount64() < end)
      ::Sleep(1);
    SendKey(VK_MENU, true);
    while (keys.Events().size() < 9 && ::GetTickCount64() < end)
      ::Sleep(1);
    userDone = ::GetTickCount64() < end;
    SendKey(VK_CONTROL, true);
    userEnded = true;
  });
  Press(u"pasted", InsertionMethod::kPasteKeys);
  // The user's key events wait for the keyboard hooks, the insertion's among them, which this
  // thread runs: it keeps taking messages until the user is done, as the program's message loop
  // does after a press.
  WaitFor([&] { return userEnded.load(); }, 10000);
  user.join();
  ASSERT_TRUE(userDone) << "the clipboard or the Ctrl+V never came";
  // Every key is in by now, the user's and the insertion's (its last ones, a Ctrl put back and
  // released again, before it returned), but the hook may not have seen the last of them yet.
  std::vector<std::string> events = keys.EventsSoFar();
  ASSERT_GE(events.size(), 10u);
  // Under Wine the user's Alt up, which the insertion had already seen up in the key state it
  // goes by, now and then reaches the hook only just after the Ctrl+V. Wherever it comes, the
  // Ctrl+V is the four keys alone: no Alt released by the insertion and no key tapped to keep a
  // lone Alt from opening the menu, as a Ctrl+V made with Alt still held would have. (When the
  // wait ends is the engine's unit tests' to check.)
  const auto userAltUp = events[4] == "up 12" ? 4 : 8;
  ASSERT_EQ(events[userAltUp], "up 12");
  events.erase(events.begin() + userAltUp);
  // The paste presses the right Ctrl, since the user holds the left one: the user's Ctrl, let go
  // at any moment, cannot take the Ctrl from the paste, and it is never released by the program.
  EXPECT_THAT(std::vector<std::string>(events.begin(), events.begin() + 8),
              ElementsAre("down 12", "down 11", "down 78", "up 78", "down A3", "down 56", "up 56",
                          "up A3"));
  // Then only the user's own Ctrl up: nothing was released of it, so nothing is put back.
  EXPECT_THAT(std::vector<std::string>(events.begin() + 8, events.end()), ElementsAre("up 11"));
  EXPECT_TRUE(WaitFor([&] { return EditText() == L"pasted"; })) << "nothing was pasted";
  EXPECT_FALSE(::GetAsyncKeyState(VK_CONTROL) & 0x8000);
  EXPECT_FALSE(::GetAsyncKeyState(VK_MENU) & 0x8000);
}

// The target's thread stops answering: the insertion gives up after one bounded wait instead
// of waiting for every character, and sends the rest nowhere.
TEST_F(Insertion, HungTargetDoesNotFreezeTheProgram) {
  constexpr DWORD kHangMs = 5000;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(top_, &pid);
  const std::wstring name = kTargetHangingEvent + std::to_wstring(pid);
  HANDLE hanging = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(hanging, nullptr);
  ::PostMessageW(top_, kTargetHang, kHangMs, 0);
  const DWORD entered = ::WaitForSingleObject(hanging, 5000);
  ::CloseHandle(hanging);
  ASSERT_EQ(entered, WAIT_OBJECT_0) << "the target did not take the message";
  const ULONGLONG start = ::GetTickCount64();
  Press(u"abcdef", InsertionMethod::kTypeCharacters);
  const ULONGLONG waited = ::GetTickCount64() - start;
  EXPECT_LT(waited, 3ULL * kSendTimeoutMs) << "waited for more than one message";
  EXPECT_GE(waited, kSendTimeoutMs / 2);
  // Once the target wakes up, it has at most the one message that timed out (the system may
  // still deliver it late) and nothing after it.
  EXPECT_THAT(CharsReceived(), AnyOf(ElementsAre(), ElementsAre(u'a')));
}

}  // namespace
}  // namespace quilvex
