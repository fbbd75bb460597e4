// quilvex.exe as the user runs it, one press of a slot's hotkey with each insertion method, into
// the edit control of Wine's Notepad and the rich edit control of Wine's WordPad. The field holds
// text with the caret inside it and the snippet has a line break token, so every method leaves a
// result of its own: typed at the caret with the token as it stands, the whole text replaced by
// the raw snippet, or the expanded snippet pasted at the caret; the paste by keys is told from
// the paste message by the V key that a low-level keyboard hook sees go by.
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
using test::KeyRecorder;

// Slot 1's text, with a letter beyond ASCII (the file holds UTF-8, every method sends UTF-16),
// and its hotkey: F11 alone. A hotkey with modifiers would race the paste by keys: a modifier the
// test lets go while the program presses Ctrl and V changes the program's combination (Ctrl let
// go between the program's Ctrl down and its V types a "v").
constexpr char kSnippetIni[] =
    "new{\\n}l\xC3\xAF"
    "ne";
constexpr int kHotKey = VK_F11;
constexpr wchar_t kExpanded[] = L"new\r\nl\u00efne";

// The field before the press: the caret stands between "before" and "after".
constexpr wchar_t kFieldText[] = L"beforeafter";
constexpr int kCaret = 6;

struct MethodCase {
  const char* name;
  int method;
  const wchar_t* after;  // the field's text after the press
  bool byKeys;           // the program pressed V
};

const MethodCase kMethods[] = {
    {"TypedAtTheCaret", 0, L"beforenew{\\n}l\u00efneafter", false},
    {"FieldReplaced", 1, L"new{\\n}l\u00efne", false},
    {"PastedByMessage", 2, L"beforenew\r\nl\u00efneafter", false},
    {"PastedByKeys", 3, L"beforenew\r\nl\u00efneafter", true},
};

void PrintTo(const MethodCase& c, std::ostream* os) {
  *os << "method " << c.method;
}

class MethodsE2E : public ::testing::TestWithParam<std::tuple<Target, MethodCase>> {
 protected:
  static void TearDownTestSuite() { targets_.Clear(); }

  static RunningTarget& Started(const Target& target) { return targets_.Started(target); }

  static inline TargetPrograms targets_;
  SettingsFileGuard guard_;
  Quilvex q_;
};

TEST_P(MethodsE2E, LeavesItsOwnResult) {
  const auto& [target, c] = GetParam();
  RunningTarget& t = Started(target);
  ASSERT_NE(t.top, nullptr) << target.name << " did not start";
  ASSERT_NE(t.field, nullptr) << target.name << " has no field of class "
                              << ::testing::PrintToString(std::wstring(target.fieldClass));

  WriteBytes(SettingsFilePath(), OneSlotSettings(c.method, kHotKey, kSnippetIni));
  ASSERT_TRUE(q_.StartAndWait());

  ::SetForegroundWindow(t.top);
  ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == t.top; }));
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(t.top) == t.field; })) << "the field has no focus";
  ::SendMessageW(t.field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kFieldText));
  ::SendMessageW(t.field, EM_SETSEL, kCaret, kCaret);
  ASSERT_EQ(ControlText(t.field), kFieldText);

  KeyRecorder keys;
  ASSERT_TRUE(keys.Ready());
  test::PressCombination({}, VK_F11);
  EXPECT_TRUE(WaitUntil([&] { return ControlText(t.field) == c.after; }))
      << target.name << ", method " << c.method << ": the field holds "
      << ::testing::PrintToString(ControlText(t.field)) << ", not "
      << ::testing::PrintToString(std::wstring(c.after));
  ASSERT_TRUE(q_.Sync());  // the press has been handled to its end
  // The program's own V presses: ours was F11 alone.
  const auto events = keys.Events();
  const auto vDown = std::count(events.begin(), events.end(), std::string("down 56"));
  EXPECT_EQ(vDown, c.byKeys ? 1 : 0)
      << target.name << ", method " << c.method << ": keys " << ::testing::PrintToString(events);
  // Every method leaves the expanded snippet on the clipboard.
  EXPECT_EQ(test::ClipboardText(), kExpanded);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, MethodsE2E,
                         ::testing::Combine(::testing::ValuesIn(kTargets),
                                            ::testing::ValuesIn(kMethods)),
                         [](const ::testing::TestParamInfo<std::tuple<Target, MethodCase>>& info) {
                           return std::string(std::get<0>(info.param).name) + "Method" +
                                  std::to_string(std::get<1>(info.param).method) +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace quilvex::e2e
