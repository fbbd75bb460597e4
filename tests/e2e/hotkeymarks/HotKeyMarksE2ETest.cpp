// quilvex.exe end to end: each row shows, right of its hotkey box, why its hotkey does not work.
// This test process plays the other program that holds a combination.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/QuilvexDriver.h"

namespace quilvex::e2e {
namespace {

constexpr int kCtrlAlt = 0x4000 | 0x8000;
constexpr wchar_t kBusy[] = L"Used by another program";
constexpr wchar_t kBare[] = L"Takes this key from every program";

std::string Settings(std::initializer_list<std::pair<int, int>> hotkeys) {
  SettingsFileText file(3);
  for (auto [slot, code] : hotkeys)
    file.Slot(slot, "text" + std::to_string(slot), code);
  return file;
}

using quilvex::test::SetClipboardText;

// A combination this process holds, as another program would, until it lets go.
class HeldHotKey {
 public:
  HeldHotKey(UINT modifiers, UINT vk) : held_(::RegisterHotKey(nullptr, kId, modifiers, vk)) {}
  ~HeldHotKey() { LetGo(); }
  bool Held() const { return held_; }
  void LetGo() {
    if (held_)
      ::UnregisterHotKey(nullptr, kId);
    held_ = false;
  }

 private:
  static constexpr int kId = 0xA001;
  bool held_;
};

class HotKeyMarksTest : public ::testing::Test {
 protected:
  void Start() { ASSERT_TRUE(q_.StartAndWait()); }
  void Open() { ASSERT_TRUE(q_.OpenSettings()); }
  // Closes the window in the saved state (no question): it hides and registers the hotkeys.
  void CloseSaved() {
    ASSERT_TRUE(q_.CloseToTray());
    q_.Sync();
  }
  HWND Mark(int slot) const { return ::GetDlgItem(q_.Frame(slot), ids::RowHotKeyMark(slot)); }
  // The mark's reason while it is shown; empty while it is hidden.
  std::wstring Shown(int slot) const {
    HWND mark = Mark(slot);
    return mark && ::IsWindowVisible(mark) ? Text(mark) : std::wstring();
  }
  bool Waits(int slot, const std::wstring& want) {
    return WaitUntil([&] { return Shown(slot) == want; }, 3000);
  }
  void Focus(HWND control) { ASSERT_TRUE(q_.Focus(control)) << "focus did not reach the control"; }
  // Types a combination into a row's hotkey box (modifiers: VK codes held around the key).
  void TypeHotKey(int slot, std::initializer_list<WORD> modifiers, WORD vk, WORD boxValue) {
    Focus(q_.HotKey(slot));
    PressWith(modifiers, vk);
    ASSERT_TRUE(WaitUntil(
        [&] { return ::SendMessageW(q_.HotKey(slot), HKM_GETHOTKEY, 0, 0) == boxValue; }));
    Focus(q_.Edit(slot));  // input queued after the releases: they have been handled
  }
  // A combination another program holds cannot be typed (the holder takes the keys): the box is
  // set to it, and reports the change to its row as it does for typing.
  void SetAsTyped(int slot, WORD boxValue) {
    HWND box = q_.HotKey(slot);
    ::SendMessageW(box, HKM_SETHOTKEY, boxValue, 0);
    ::SendMessageW(q_.Frame(slot), WM_COMMAND, MAKEWPARAM(ids::RowHotKey(slot), EN_CHANGE),
                   reinterpret_cast<LPARAM>(box));
  }
  void TypeCtrlAlt(int slot, WORD vk) {
    TypeHotKey(slot, {VK_CONTROL, VK_MENU}, vk, ((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | vk);
  }

  SettingsFileGuard guard_;
  Quilvex q_;
};

TEST_F(HotKeyMarksTest, ACombinationAnotherProgramHoldsIsMarkedUntilItIsFreeAtTheNextClose) {
  HeldHotKey other(MOD_CONTROL | MOD_ALT, '1');
  ASSERT_TRUE(other.Held());
  WriteBytes(SettingsFilePath(), Settings({{1, kCtrlAlt | '1'}, {2, kCtrlAlt | '2'}}));
  Start();
  Open();
  HWND mark = Mark(1);
  ASSERT_NE(mark, nullptr) << "the mark is a child of the row frame";
  wchar_t cls[32] = {};
  ::GetClassNameW(mark, cls, 32);
  EXPECT_STREQ(cls, L"Static");
  EXPECT_EQ(Shown(1), kBusy);
  EXPECT_EQ(Shown(2), L"");
  // Right of the hotkey box, inside the frame.
  RECT box{}, sign{}, frame{};
  ::GetWindowRect(q_.HotKey(1), &box);
  ::GetWindowRect(mark, &sign);
  ::GetWindowRect(q_.Frame(1), &frame);
  EXPECT_GE(sign.left, box.right);
  EXPECT_LE(sign.right, frame.right);
  EXPECT_GE(sign.top, box.top);
  EXPECT_LE(sign.bottom, box.bottom);

  // Closing registers the rows: row 2's hotkey works although row 1's cannot.
  CloseSaved();
  ASSERT_TRUE(WaitUntil([] { return !HotKeyFree(MOD_CONTROL | MOD_ALT, '2'); }));
  SetClipboardText(L"before");
  PressWith({VK_CONTROL, VK_MENU}, '2');
  EXPECT_TRUE(WaitUntil([] { return ClipboardText() == L"text2"; })) << "row 2's hotkey works";

  // The other program lets go: the window shows what the last pass found until the next one.
  other.LetGo();
  Open();
  EXPECT_EQ(Shown(1), kBusy);
  CloseSaved();
  EXPECT_TRUE(WaitUntil([] { return !HotKeyFree(MOD_CONTROL | MOD_ALT, '1'); }));
  Open();
  EXPECT_EQ(Shown(1), L"");
}

TEST_F(HotKeyMarksTest, TwoRowsWithOneCombinationMarkTheHigherRow) {
  WriteBytes(SettingsFilePath(),
             Settings({{3, kCtrlAlt | 'J'}, {7, kCtrlAlt | 'J'}, {9, kCtrlAlt | 'J'}}));
  Start();
  Open();
  EXPECT_EQ(Shown(3), L"");
  EXPECT_EQ(Shown(7), L"Same hotkey as String 3");
  EXPECT_EQ(Shown(9), L"Same hotkey as String 3");
}

TEST_F(HotKeyMarksTest, EditingARowMarksItAtOnceAndEditingItAwayClearsTheMark) {
  HeldHotKey other(MOD_CONTROL | MOD_ALT, '1');
  ASSERT_TRUE(other.Held());
  Start();
  Open();
  EXPECT_EQ(Shown(4), L"");

  SetAsTyped(4, ((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | '1');  // held by the other program
  EXPECT_TRUE(Waits(4, kBusy));
  TypeCtrlAlt(4, '5');  // free
  EXPECT_TRUE(Waits(4, L""));

  TypeCtrlAlt(2, '5');  // the same as row 4, from a lower row: row 4 is the one marked
  EXPECT_TRUE(Waits(4, L"Same hotkey as String 2"));
  EXPECT_EQ(Shown(2), L"");
  Focus(q_.HotKey(2));
  Press(VK_BACK);  // row 2 emptied: row 4 has its combination alone again
  EXPECT_TRUE(Waits(4, L""));

  TypeHotKey(6, {}, VK_F5, VK_F5);  // a plain key: the milder note
  EXPECT_TRUE(Waits(6, kBare));
  Focus(q_.HotKey(6));
  Press(VK_DELETE);
  EXPECT_TRUE(Waits(6, L""));
}

}  // namespace
}  // namespace quilvex::e2e
