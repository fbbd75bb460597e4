// quilvex.exe end to end with Wine's Notepad in front: a slot bound to Ctrl+V itself pastes once
// and the program goes idle, and a clipboard that another program holds for a moment is waited
// for, while one held for long gives the error and keeps its content.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NotepadInFront.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/MessageBoxWatcher.h"

namespace quilvex::e2e {
namespace {

using quilvex::e2e::BoxAnswerer;
using quilvex::e2e::WaitForBox;
using quilvex::test::ClipboardText;
using quilvex::test::ControlText;
using quilvex::test::KeyRecorder;
using quilvex::test::PressCombination;
using quilvex::test::SendKey;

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

// The balloon's text when another window came to the front before the text was delivered.
constexpr wchar_t kWindowChangedText[] =
    L"The text was not typed anywhere. It is on the clipboard: press Ctrl+V in the window where "
    L"you want it.";

// How many balloons of the notification area show this text.
int BalloonsShown(const std::wstring& text) {
  int shown = 0;
  for (HWND h = ::FindWindowW(TOOLTIPS_CLASSW, nullptr); h;
       h = ::FindWindowExW(nullptr, h, TOOLTIPS_CLASSW, nullptr)) {
    if (::IsWindowVisible(h) && (::GetWindowLongW(h, GWL_STYLE) & TTS_BALLOON) != 0 &&
        BalloonText(h) == text)
      ++shown;
  }
  return shown;
}

// The user presses Ctrl+Alt+F11 in Notepad and is still holding Alt when a second Notepad (a chat
// window, a notification) comes to the front; then lets go. The program waits for Alt before its
// Ctrl+V, and by then the window of the press is no longer in front: neither Notepad gets the
// text, it waits on the clipboard, and one balloon says so. The same press without the switch
// delivers.
TEST_F(Delivery, AnotherWindowInFrontBeforeThePasteGetsNothing) {
  Start(OneSlotSettings(3, kCtrlAltF11, "secret"));
  test::NotepadProcess second;
  ASSERT_NE(second.edit, nullptr) << "the second Notepad did not start";
  ASSERT_TRUE(EmptyInFront());
  SetClipboard(L"previous");
  // Under Wine the keyboard state follows the X server's at a change of X focus, where no key
  // is held: the windows settle before Alt is held from here.
  ::Sleep(1000);

  SendKey(VK_CONTROL, false);
  SendKey(VK_MENU, false);
  SendKey(VK_F11, false);
  SendKey(VK_F11, true);
  SendKey(VK_CONTROL, true);
  // The press is taken, and its window pinned, once its text is on the clipboard; the program then
  // waits for Alt before its Ctrl+V. (Switched before the program took the press, the second
  // Notepad would be the window of the press.)
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == L"secret"; })) << "the press was not taken";
  ::SetForegroundWindow(second.top);
  const bool switched = WaitUntil([&] { return ::GetForegroundWindow() == second.top; });
  SendKey(VK_MENU, true);
  ASSERT_TRUE(switched) << "the second Notepad did not come to the front";

  EXPECT_TRUE(WaitUntil([] { return BalloonsShown(kWindowChangedText) > 0; }, 5000)) << "no notice";
  EXPECT_EQ(BalloonsShown(kWindowChangedText), 1);
  ::Sleep(500);  // a paste, had one gone out, has arrived by now
  EXPECT_EQ(ControlText(edit_), L"");
  EXPECT_EQ(ControlText(second.edit), L"");

  // Without the switch, the same press delivers.
  ASSERT_TRUE(EmptyInFront());
  SendKey(VK_CONTROL, false);
  SendKey(VK_MENU, false);
  SendKey(VK_F11, false);
  SendKey(VK_F11, true);
  SendKey(VK_CONTROL, true);
  ::Sleep(150);
  SendKey(VK_MENU, true);
  EXPECT_TRUE(WaitUntil([] { return ControlText(edit_) == L"secret"; }))
      << ::testing::PrintToString(ControlText(edit_));
  EXPECT_EQ(ControlText(second.edit), L"");
}

// Ctrl+Alt+F11 let go key by key, Alt first and Ctrl a moment later, at many moments against the
// paste's own keys: the paste's Ctrl is never the one the user lets go, so Notepad never receives
// a bare "v", and no key is left down.
TEST_F(Delivery, TheUsersCtrlLetGoDuringThePasteNeverLeavesABareV) {
  Start(OneSlotSettings(3, kCtrlAltF11, "x"));
  std::wstring expected;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    SendKey(VK_CONTROL, false);
    SendKey(VK_MENU, false);
    SendKey(VK_F11, false);
    SendKey(VK_F11, true);
    ::Sleep(40);
    SendKey(VK_MENU, true);
    ::Sleep(static_cast<DWORD>(round % 4) * 4);
    SendKey(VK_CONTROL, true);
    expected += L"x";
    EXPECT_TRUE(WaitUntil([&] { return ControlText(edit_).size() >= expected.size(); }));
    ::Sleep(100);
    ASSERT_EQ(ControlText(edit_), expected);
  }
  for (const int vk : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU, VK_SHIFT})
    EXPECT_EQ(::GetAsyncKeyState(vk) & 0x8000, 0) << "key " << vk << " left down";
}

// A console window in front: the paste goes as Shift+Insert, which every terminal pastes with,
// and never as Ctrl+V, which a console types as the character ^V into the command line.
TEST_F(Delivery, AConsoleInFrontGetsShiftInsertAndNeverCtrlV) {
  Start(OneSlotSettings(3, kCtrlAltF11, "dir"));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION console{};
  wchar_t commandLine[] = L"cmd.exe";
  ASSERT_TRUE(::CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                               nullptr, nullptr, &startup, &console));
  HWND window = nullptr;
  EXPECT_TRUE(WaitUntil(
      [&] {
        for (HWND h = ::FindWindowW(L"WineConsoleClass", nullptr); h && !window;
             h = ::FindWindowExW(nullptr, h, L"WineConsoleClass", nullptr)) {
          if (::IsWindowVisible(h))
            window = h;
        }
        return window != nullptr;
      },
      5000))
      << "no console window";
  if (window) {
    ::SetForegroundWindow(window);
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == window; }));
    ::Sleep(1000);  // the X focus settles before keys are held
    KeyRecorder keys;
    ASSERT_TRUE(keys.Ready());
    PressCombination({VK_CONTROL, VK_MENU}, VK_F11);
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == L"dir"; }));
    std::vector<std::string> seen;
    EXPECT_TRUE(WaitUntil(
        [&] {
          seen = keys.EventsSoFar();
          return std::find(seen.begin(), seen.end(), "up 2D") != seen.end();
        },
        3000))
        << "no Shift+Insert: " << ::testing::PrintToString(seen);
    EXPECT_TRUE(std::any_of(
        seen.begin(), seen.end(),
        [](const std::string& e) { return e == "down 10" || e == "down A0" || e == "down A1"; }))
        << "no Shift with the Insert: " << ::testing::PrintToString(seen);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "down 56"), seen.end())
        << "Ctrl+V sent to a console: " << ::testing::PrintToString(seen);
  }
  ::TerminateProcess(console.hProcess, 0);
  ::WaitForSingleObject(console.hProcess, 5000);
  ::CloseHandle(console.hThread);
  ::CloseHandle(console.hProcess);
}

// Ten presses 150 ms apart into the same window: the pin lets every one through, in order. Typed,
// two slots in a mixed order; pasted, one slot (a target reads the clipboard when it gets to the
// paste keys, so under load a later press can replace the clipboard first).
class Burst : public NotepadInFront, public ::testing::WithParamInterface<int> {};

TEST_P(Burst, TenPressesIntoOneWindowAllArriveInOrder) {
  constexpr int kCtrlAltF10 = 0x4000 | 0x8000 | VK_F10;
  const bool typed = GetParam() == 0;
  Start(SettingsFileText(GetParam())
            .Slot(1, "a", kCtrlAltF11)
            .Slot(2, typed ? "b" : "a", kCtrlAltF10));
  const std::wstring order = L"abbabaaabb";
  for (const wchar_t slot : order) {
    PressCombination({VK_CONTROL, VK_MENU}, slot == L'a' ? VK_F11 : VK_F10);
    ::Sleep(150);
  }
  const std::wstring expected = typed ? order : std::wstring(order.size(), L'a');
  EXPECT_TRUE(WaitUntil([&] { return ControlText(edit_).size() >= expected.size(); }, 5000));
  ::Sleep(300);
  EXPECT_EQ(ControlText(edit_), expected);
  EXPECT_EQ(BalloonsShown(kWindowChangedText), 0);
}

INSTANTIATE_TEST_SUITE_P(Methods, Burst, ::testing::Values(0, 3), [](const auto& info) {
  return info.param == 0 ? std::string("Typed") : std::string("Paste");
});

}  // namespace
}  // namespace quilvex::e2e
