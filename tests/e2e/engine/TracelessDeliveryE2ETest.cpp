// quilvex.exe end to end with Wine's Notepad in front: a press leaves the text on the clipboard
// marked to stay out of the clipboard history (unless the settings file lets it in); a hotkey
// held long after the program stopped waiting for it still pastes, and leaves no key down; and a
// slot bound to Ctrl+V pastes once and goes idle while a slow keyboard hook holds up every key.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WineHelpers.h"
#include "tests/e2e/shell/Driver.h"

namespace quilvex::e2e {
namespace {

using quilvex::test::ChildProcess;
using quilvex::test::ClipboardDword;
using quilvex::test::ClipboardText;
using quilvex::test::ControlText;
using quilvex::test::PressCombination;
using quilvex::test::SendKey;

constexpr int kCtrlAlt1 = 0x4000 | 0x8000 | '1';
constexpr int kCtrlV = 0x4000 | 'V';
constexpr wchar_t kNoHistory[] = L"CanIncludeInClipboardHistory";
constexpr wchar_t kNoCloud[] = L"CanUploadToCloudClipboard";

// The processor time a process has used so far, in milliseconds.
double CpuMs(HANDLE process) {
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(process, &created, &exited, &kernel, &user);
  const auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
           10000.0;
  };
  return ms(kernel) + ms(user);
}

// The virtual keys the system reports down right now.
std::vector<int> KeysDown() {
  std::vector<int> down;
  for (int vk = 1; vk < 256; ++vk) {
    if (::GetAsyncKeyState(vk) & 0x8000)
      down.push_back(vk);
  }
  return down;
}

// A low-level keyboard hook of another program that holds up every synthesized key event for a
// while before it lets it go on, as a slow key remapper or remote-desktop client does.
class SlowHook {
 public:
  explicit SlowHook(DWORD delayMs) : delayMs_(delayMs) {
    thread_ = std::thread([this] { Run(); });
    WaitUntil([this] { return ready_.load(); });
  }
  ~SlowHook() {
    ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  bool Hooked() const { return hooked_; }

 private:
  static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    if (code == HC_ACTION && instance_ && (key->flags & LLKHF_INJECTED))
      ::Sleep(instance_->delayMs_);
    return ::CallNextHookEx(nullptr, code, wp, lp);
  }
  void Run() {
    instance_ = this;
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    threadId_ = ::GetCurrentThreadId();
    HHOOK hook = ::SetWindowsHookExW(WH_KEYBOARD_LL, Proc, ::GetModuleHandleW(nullptr), 0);
    hooked_ = hook != nullptr;
    ready_ = true;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
      ::DispatchMessageW(&msg);
    if (hook)
      ::UnhookWindowsHookEx(hook);
    instance_ = nullptr;
  }
  static inline SlowHook* instance_ = nullptr;
  DWORD delayMs_;
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<bool> ready_{false}, hooked_{false};
};

class TracelessDelivery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    notepad_ = std::make_unique<ChildProcess>(L"notepad.exe");
    top_ = notepad_->FindWindowOfClass(L"Notepad");
    edit_ = top_ ? ::FindWindowExW(top_, nullptr, L"Edit", nullptr) : nullptr;
  }
  static void TearDownTestSuite() { notepad_.reset(); }

  void Start(const std::string& settings) {
    ASSERT_NE(edit_, nullptr) << "Notepad did not start";
    WriteBytes(SettingsFilePath(), settings);
    ASSERT_TRUE(q_.StartAndWait());
    ::SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    ::SetForegroundWindow(top_);
    ASSERT_TRUE(WaitUntil([] { return ::GetForegroundWindow() == top_; }));
  }

  static inline std::unique_ptr<ChildProcess> notepad_;
  static inline HWND top_ = nullptr;
  static inline HWND edit_ = nullptr;
  SettingsFileGuard guard_;
  Quilvex q_;
};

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
  Start(OneSlotSettings(3, kCtrlV, "pasted once"));
  {
    SlowHook hook(200);
    ASSERT_TRUE(hook.Hooked());
    PressCombination({VK_CONTROL}, 'V');
    EXPECT_TRUE(WaitUntil([] { return ControlText(edit_) == L"pasted once"; }))
        << ::testing::PrintToString(ControlText(edit_));
    ::Sleep(1500);
    EXPECT_EQ(ControlText(edit_), L"pasted once") << "delivered more than once";
  }
  const double before = CpuMs(q_.Process());
  ::Sleep(1000);
  const double used = CpuMs(q_.Process()) - before;
  EXPECT_LT(used, 50.0) << "the program still works: " << used << " ms of processor time in 1 s";
  // The slot's hotkey is registered again: a second press pastes a second time.
  PressCombination({VK_CONTROL}, 'V');
  EXPECT_TRUE(WaitUntil([] { return ControlText(edit_) == L"pasted oncepasted once"; }))
      << ::testing::PrintToString(ControlText(edit_));
}

}  // namespace
}  // namespace quilvex::e2e
