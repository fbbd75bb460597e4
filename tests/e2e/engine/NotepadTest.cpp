// End to end: the snippet engine in a program of its own registers a slot's hotkey; the hotkey,
// pressed with SendInput while Wine's Notepad is in front, delivers the slot's text into
// Notepad by each of the four methods.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/WineHelpers.h"

namespace {

using namespace quilvex::test;

constexpr wchar_t kText[] = L"Hello{\\n}W\u00f6rld";
constexpr WORD kHotKey = VK_F11;  // pressed as Ctrl+Alt+F11: shortcut code 0xC07A

class Notepad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    notepad_ = std::make_unique<ChildProcess>(L"notepad.exe");
    top_ = notepad_->FindWindowOfClass(L"Notepad");
    edit_ = top_ ? ::FindWindowExW(top_, nullptr, L"Edit", nullptr) : nullptr;
  }
  static void TearDownTestSuite() {
    notepad_.reset();  // ends the Notepad this test started (it would ask to save otherwise)
  }

  void SetUp() override {
    ASSERT_NE(top_, nullptr) << "Notepad did not start";
    ASSERT_NE(edit_, nullptr);
    ::SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    ::SetForegroundWindow(top_);
    ASSERT_TRUE(WaitFor([] { return ::GetForegroundWindow() == top_; }));
  }

  // Starts the engine with slot 1 = kText on Ctrl+Alt+F11 and the given method, presses the
  // hotkey, and gives what Notepad's Edit then holds.
  std::wstring Deliver(int method, const std::wstring& expected) {
    std::wstring cmd = L"\"" + ExeFolder() + L"engine_snippet_host.exe\" " +
                       std::to_wstring(method) + L" C07A \"" + kText + L"\"";
    ChildProcess engine(cmd);
    EXPECT_TRUE(engine.Started());
    HWND marker = engine.FindWindowOfClass(L"QuilvexSnippetHost", 10000, true);
    EXPECT_NE(marker, nullptr) << "the engine did not register its hotkey";
    if (!marker)
      return L"(no engine)";
    PressCombination({VK_CONTROL, VK_MENU}, kHotKey);
    WaitFor([&] { return ControlText(edit_) == expected; }, 5000);
    engine.Close(::GetWindow(marker, GW_OWNER));
    return ControlText(edit_);
  }

  static inline std::unique_ptr<ChildProcess> notepad_;
  static inline HWND top_ = nullptr;
  static inline HWND edit_ = nullptr;
};

// One case per method: the text Notepad holds before the hotkey, and after it.
struct MethodCase {
  const char* name;
  int method;
  const wchar_t* before;
  const wchar_t* after;
};

class NotepadMethod : public Notepad, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(NotepadMethod, DeliversTheSnippet) {
  const MethodCase& c = GetParam();
  ::SendMessageW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.before));
  EXPECT_EQ(Deliver(c.method, c.after), c.after);
}

const MethodCase kMethods[] = {
    {"TypesTheRawText", 0, L"", kText},
    {"ReplacesWithTheRawText", 1, L"replaced", kText},
    {"PastesTheExpandedText", 2, L"", L"Hello\r\nW\u00f6rld"},
    {"PastesWithCtrlV", 3, L"", L"Hello\r\nW\u00f6rld"},
};
INSTANTIATE_TEST_SUITE_P(EachMethod, NotepadMethod, ::testing::ValuesIn(kMethods),
                         [](const ::testing::TestParamInfo<MethodCase>& info) {
                           return "Method" + std::to_string(info.param.method) + info.param.name;
                         });

}  // namespace
