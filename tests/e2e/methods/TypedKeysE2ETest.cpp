// quilvex.exe typing a snippet as real keystrokes (method index 4): into Wine's Notepad and
// WordPad, also with Caps Lock on and with Alt still held at the press; and into a window of this
// test that reads nothing but the scan codes of its key-down and key-up messages and turns them
// back into characters through the US layout, as the viewer of a remote session or a virtual
// machine does. That window is out of reach of the character and paste methods.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "tests/support/WineHelpers.h"
#include "tests/e2e/methods/TargetPrograms.h"
#include "tests/support/QuilvexDriver.h"

namespace quilvex::e2e {
namespace {

using test::ChildProcess;
using test::ControlText;

constexpr int kF11 = VK_F11;
constexpr int kAltF11 = VK_F11 | 0x8000;  // shortcut code: Alt

// Letters, digits, the punctuation that differs most between layouts, an accented letter, an
// emoji, a letter with a combining mark, a tab, and the line-break token.
constexpr char kSnippetIni[] = "Ab9 @{}[]\\|~\"' \xC3\xA9 \xF0\x9F\x98\x80 e\xCC\x81\tz{\\n}End";
// What the field holds once it has arrived, and what the clipboard holds.
constexpr wchar_t kArrived[] = L"Ab9 @{}[]\\|~\"' \u00E9 \U0001F600 e\u0301\tz\r\nEnd";

enum class Press { kPlain, kCapsLock, kAltHeld };
const Press kPresses[] = {Press::kPlain, Press::kCapsLock, Press::kAltHeld};

bool CapsLockOn() {
  return (::GetKeyState(VK_CAPITAL) & 1) != 0;
}

// The modifier keys that the system holds down.
std::string KeysDown() {
  std::string down;
  for (const int vk : {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_LWIN,
                       VK_RWIN, VK_SHIFT, VK_CONTROL, VK_MENU}) {
    if (::GetAsyncKeyState(vk) & 0x8000)
      down += std::to_string(vk) + " ";
  }
  return down;
}

class TypedKeysE2E : public ::testing::TestWithParam<std::tuple<Target, Press>> {
 protected:
  static void TearDownTestSuite() { targets_.Clear(); }

  static RunningTarget& Started(const Target& target) { return targets_.Started(target); }

  void TearDown() override {
    // Caps Lock goes back off for the tests after this one.
    if (CapsLockOn())
      e2e::Press(VK_CAPITAL);
  }

  static inline TargetPrograms targets_;
  SettingsFileGuard guard_;
  Quilvex q_;
};

TEST_P(TypedKeysE2E, ArrivesExactly) {
  const auto& [target, press] = GetParam();
  RunningTarget& t = Started(target);
  ASSERT_NE(t.top, nullptr) << target.name << " did not start";
  ASSERT_NE(t.field, nullptr) << target.name << " has no text field";

  const int hotKey = press == Press::kAltHeld ? kAltF11 : kF11;
  WriteBytes(SettingsFilePath(), OneSlotSettings(4, hotKey, kSnippetIni));
  ASSERT_TRUE(q_.StartAndWait());

  ::SetForegroundWindow(t.top);
  ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == t.top; }));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(t.top) == t.field; })) << "the field has no focus";
  ::SendMessageW(t.field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  // Wine resets injected keys when the X focus moves: it settles first.
  ::Sleep(1000);

  if (press == Press::kCapsLock) {
    e2e::Press(VK_CAPITAL);
    ASSERT_TRUE(WaitUntil([] { return CapsLockOn(); })) << "Caps Lock did not go on";
  }
  if (press == Press::kAltHeld) {
    // The user presses Alt+F11 and keeps Alt down until the text has arrived.
    test::SendKey(VK_MENU, false);
    e2e::Press(VK_F11);
  } else {
    e2e::Press(VK_F11);
  }
  const bool arrived = WaitUntil([&] { return ControlText(t.field) == kArrived; }, 15000);
  if (press == Press::kAltHeld)
    test::SendKey(VK_MENU, true);
  ASSERT_TRUE(q_.Sync());
  EXPECT_TRUE(arrived) << target.name << ": the field holds "
                       << ::testing::PrintToString(ControlText(t.field));

  // Nothing was opened: the window is not in a menu, and the field still has the focus.
  GUITHREADINFO gi{};
  gi.cbSize = sizeof gi;
  ASSERT_TRUE(::GetGUIThreadInfo(::GetWindowThreadProcessId(t.top, nullptr), &gi));
  EXPECT_EQ(gi.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE), 0u);
  EXPECT_EQ(gi.hwndFocus, t.field);
  EXPECT_EQ(::GetForegroundWindow(), t.top);
  // No key is left down.
  EXPECT_TRUE(WaitUntil([] { return KeysDown().empty(); }, 2000)) << "down: " << KeysDown();
  // And the clipboard has the text, its line break expanded, as for every method.
  EXPECT_EQ(test::ClipboardText(), kArrived);
}

INSTANTIATE_TEST_SUITE_P(Targets, TypedKeysE2E,
                         ::testing::Combine(::testing::ValuesIn(kTargets),
                                            ::testing::ValuesIn(kPresses)),
                         [](const ::testing::TestParamInfo<std::tuple<Target, Press>>& info) {
                           const Press p = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) +
                                  (p == Press::kPlain      ? ""
                                   : p == Press::kCapsLock ? "CapsLockOn"
                                                           : "AltHeld");
                         });

// A window that sees only scan codes: the text it makes of the key-down and key-up messages
// through the US layout, as a remote-session or virtual-machine viewer forwards them. A key
// pressed with Ctrl or Alt is a shortcut for the machine behind it, not a character. Character,
// text and paste messages are ignored: the viewer has no field for them.
class ScanCodeViewer {
 public:
  ScanCodeViewer() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuilvexTestScanCodeViewer";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ::RegisterClassW(&wc);
    window_ = ::CreateWindowExW(0, wc.lpszClassName, L"Virtual machine", WS_OVERLAPPEDWINDOW, 100,
                                100, 400, 300, nullptr, nullptr, wc.hInstance, this);
    ::ShowWindow(window_, SW_SHOW);
  }
  ~ScanCodeViewer() { ::DestroyWindow(window_); }

  HWND Window() const { return window_; }
  const std::wstring& Typed() const { return typed_; }
  int ScanCodesSeen() const { return scanCodes_; }
  void Clear() {
    typed_.clear();
    scanCodes_ = 0;
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NCCREATE)
      ::SetWindowLongPtrW(
          h, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<ScanCodeViewer*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
    switch (m) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP:
        if (self)
          self->Key(static_cast<unsigned>((lp >> 16) & 0xFF), m == WM_KEYUP || m == WM_SYSKEYUP);
        return 0;
      case WM_CHAR:
      case WM_SYSCHAR:
      case WM_DEADCHAR:
      case WM_UNICHAR:
      case WM_PASTE:
      case WM_SETTEXT:
        return 0;
      default:
        return ::DefWindowProcW(h, m, wp, lp);
    }
  }

  void Key(unsigned scan, bool up) {
    if (scan == 0)
      return;  // no key of a keyboard: nothing to forward
    ++scanCodes_;
    bool* modifier = scan == 0x2A || scan == 0x36 ? &shift_
                     : scan == 0x1D               ? &ctrl_
                     : scan == 0x38               ? &alt_
                                                  : nullptr;
    // The right-hand Ctrl and Alt (extended) count as the left ones.
    if (modifier) {
      *modifier = !up;
      return;
    }
    if (up || ctrl_ || alt_)
      return;
    static const std::map<unsigned, std::pair<wchar_t, wchar_t>> kUs = [] {
      std::map<unsigned, std::pair<wchar_t, wchar_t>> m;
      const auto row = [&](unsigned first, const wchar_t* plain, const wchar_t* shifted) {
        for (unsigned i = 0; plain[i]; ++i)
          m[first + i] = {plain[i], shifted[i]};
      };
      row(0x02, L"1234567890-=", L"!@#$%^&*()_+");
      row(0x10, L"qwertyuiop[]", L"QWERTYUIOP{}");
      row(0x1E, L"asdfghjkl;'`", L"ASDFGHJKL:\"~");
      row(0x2B, L"\\zxcvbnm,./", L"|ZXCVBNM<>?");
      m[0x39] = {L' ', L' '};
      m[0x0F] = {L'\t', L'\t'};
      m[0x1C] = {L'\n', L'\n'};
      return m;
    }();
    const auto k = kUs.find(scan);
    if (k != kUs.end())
      typed_ += shift_ ? k->second.second : k->second.first;
  }

  HWND window_ = nullptr;
  std::wstring typed_;
  int scanCodes_ = 0;
  bool shift_ = false;
  bool ctrl_ = false;
  bool alt_ = false;
};

// Every character that the US layout types arrives through the scan codes alone, by method 5;
// by method 0 (character messages) and method 3 (Ctrl+V), nothing does. The keyboard of Wine's
// virtual display has more keys than a US keyboard: it types ( and ) on keypad keys of their own
// and < on the key left of Z, which Wine gives scan codes that a US machine reads otherwise; a
// Windows US layout has one key for each. Those three are left out here.
TEST(TypedKeysScanCodes, OnlyTypedKeysReachAViewerOfScanCodes) {
  const std::string snippet =
      "Quick brown fox 0123456789 !@#$%^&*-_=+[{]};:'\\\"|,.>/?`~\tend{\\n}Next JUMPS";
  const std::wstring typed =
      L"Quick brown fox 0123456789 !@#$%^&*-_=+[{]};:'\\\"|,.>/?`~\tend\nNext JUMPS";
  ScanCodeViewer viewer;
  struct Case {
    int method;
    const wchar_t* arrives;
  };
  for (const Case c : {Case{4, typed.c_str()}, Case{0, L""}, Case{3, L""}}) {
    SCOPED_TRACE("method index " + std::to_string(c.method));
    SettingsFileGuard guard;
    WriteBytes(SettingsFilePath(), OneSlotSettings(c.method, kF11, snippet));
    Quilvex q;
    ASSERT_TRUE(q.StartAndWait());
    ::SetForegroundWindow(viewer.Window());
    ASSERT_TRUE(test::WaitFor([&] { return ::GetForegroundWindow() == viewer.Window(); }, 5000));
    ::SetFocus(viewer.Window());
    test::WaitFor([] { return false; }, 1000);  // the X focus settles
    viewer.Clear();

    e2e::Press(VK_F11);
    // The press has been handled to its end once a message sent to the program comes back; the
    // keys it sent are then in this thread's queue or on their way.
    ASSERT_TRUE(test::WaitFor([&] { return q.Sync(); }, 5000));
    test::WaitFor([&] { return viewer.Typed() == c.arrives && *c.arrives != 0; }, 10000);
    test::WaitFor([] { return false; }, 500);  // anything late arrives too
    EXPECT_EQ(viewer.Typed(), c.arrives);
    if (c.method == 4) {
      EXPECT_GT(viewer.ScanCodesSeen(), static_cast<int>(typed.size()));
    }
  }
}

}  // namespace
}  // namespace quilvex::e2e
