// quilvex.exe and its settings file, end to end with Wine's Notepad in front: a text with a blank
// at its end survives a save and a new start, and a change that another program makes to the file
// while quilvex.exe runs reaches the hotkeys at once and survives the next save.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/WineHelpers.h"
#include "tests/support/QuilvexDriver.h"
#include "tests/support/NotepadSuite.h"

namespace quilvex::e2e {
namespace {

using quilvex::test::ControlText;
using quilvex::test::PressCombination;

// Method 1 (WM_SETTEXT) replaces Notepad's text with the snippet: the field then holds exactly
// what the slot delivered.
constexpr int kSetTextMethod = 1;
constexpr int kCtrlAltF9 = 0x4000 | 0x8000 | VK_F9;
constexpr int kCtrlAltF10 = 0x4000 | 0x8000 | VK_F10;
constexpr int kCtrlAltF11 = 0x4000 | 0x8000 | VK_F11;

// A settings file of the method above.
SettingsFileText File() {
  return SettingsFileText(kSetTextMethod);
}

class SettingsFileE2E : public NotepadSuite {
 protected:
  void Start(Quilvex& q) {
    ASSERT_NE(edit_, nullptr) << "Notepad did not start";
    ASSERT_TRUE(q.StartAndWait());
  }

  // Notepad in front with an empty field, then the hotkey: what lands in the field.
  std::wstring Deliver(WORD vk) {
    if (!EmptyInFront())
      return L"(Notepad not in front)";
    PressCombination({VK_CONTROL, VK_MENU}, vk);
    WaitUntil([] { return !ControlText(edit_).empty(); }, 3000);
    return ControlText(edit_);
  }

  // Types into a row of the open settings window with the keyboard.
  static void TypeInto(Quilvex& q, int slot, const std::wstring& typed) {
    ASSERT_TRUE(q.Focus(q.Edit(slot))) << "focus did not reach row " << slot;
    Press(VK_END);
    for (const wchar_t c : typed) {
      if (c >= L'A' && c <= L'Z')
        PressWith(VK_SHIFT, static_cast<WORD>(c));
      else if (c >= L'a' && c <= L'z')
        Press(static_cast<WORD>(c - L'a' + L'A'));
      else
        Press(static_cast<WORD>(c));  // the space bar, digits
    }
  }

  static void SaveAndClose(Quilvex& q) {
    ASSERT_TRUE(WaitUntil([&] { return q.SaveEnabled(); })) << "the edit did not arrive";
    q.ClickTool(control_ids::kCmdSave);
    ASSERT_TRUE(WaitUntil([&] { return !q.SaveEnabled(); })) << "the save did not happen";
    ASSERT_TRUE(q.CloseToTray());
    ASSERT_TRUE(q.Sync());
  }

  SettingsFileGuard guard_;
};

TEST_F(SettingsFileE2E, ABlankTypedAtTheEndIsDeliveredAfterANewStart) {
  WriteBytes(SettingsFilePath(), File().Slot(1, "", kCtrlAltF9));
  {
    Quilvex q;
    ASSERT_NO_FATAL_FAILURE(Start(q));
    ASSERT_TRUE(q.OpenSettings());
    ASSERT_NO_FATAL_FAILURE(TypeInto(q, 1, L"Dear "));
    ASSERT_TRUE(WaitUntil([&] { return Text(q.Edit(1)) == L"Dear "; }))
        << ::testing::PrintToString(Text(q.Edit(1)));
    ASSERT_NO_FATAL_FAILURE(SaveAndClose(q));
    EXPECT_TRUE(Contains(SettingsFileOrEmpty(), "Text=Dear \r\n")) << SettingsFileOrEmpty();
  }  // the program ends here (killed: nothing is left to save)

  Quilvex again;
  ASSERT_NO_FATAL_FAILURE(Start(again));
  EXPECT_EQ(Deliver(VK_F9), L"Dear ");
}

TEST_F(SettingsFileE2E, AChangeByAnotherProgramIsTakenAndKeptByTheNextSave) {
  WriteBytes(SettingsFilePath(), File().Slot(1, "old one", kCtrlAltF9).Slot(2, "two", kCtrlAltF10));
  Quilvex q;
  ASSERT_NO_FATAL_FAILURE(Start(q));
  ASSERT_EQ(Deliver(VK_F9), L"old one");

  // Another program (this test, as an editor or a synchronisation client would) rewrites the file.
  WriteFileBytes(SettingsFilePath(),
                 File().Slot(1, "synced one", kCtrlAltF9).Slot(2, "two", kCtrlAltF10));
  // Taken within about a second, without a restart and without a word.
  ::Sleep(1500);
  EXPECT_EQ(Deliver(VK_F9), L"synced one");
  EXPECT_EQ(::FindWindowW(L"#32770", nullptr), nullptr) << "a box was shown";

  // Row 2's text is edited and not saved yet when the file changes again, in that very row: the
  // text stays the user's, the hotkey (not edited) becomes the file's.
  ASSERT_TRUE(q.OpenSettings());
  EXPECT_EQ(Text(q.Edit(1)), L"synced one") << "the row does not show the file's text";
  ASSERT_NO_FATAL_FAILURE(TypeInto(q, 2, L"X"));
  ASSERT_TRUE(WaitUntil([&] { return Text(q.Edit(2)) == L"twoX"; }));
  WriteFileBytes(SettingsFilePath(),
                 File().Slot(1, "synced one", kCtrlAltF9).Slot(2, "theirs", kCtrlAltF11));
  // The row's hotkey box takes the file's combination in the same step that keeps the edited
  // text: once the box shows it, the text has had its chance to change.
  EXPECT_TRUE(WaitUntil(
      [&] {
        return ::SendMessageW(q.HotKey(2), HKM_GETHOTKEY, 0, 0) ==
               (((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | VK_F11);
      },
      1500))
      << "the file's hotkey did not reach the row within about a second";
  ASSERT_TRUE(q.Sync());
  EXPECT_EQ(Text(q.Edit(2)), L"twoX");

  // The save writes the edit into the file as it is now: the other changes stay.
  ASSERT_NO_FATAL_FAILURE(SaveAndClose(q));
  const std::string saved = SettingsFileOrEmpty();
  EXPECT_TRUE(Contains(
      saved, "[String1]\r\nText=synced one\r\nHotkey=" + std::to_string(kCtrlAltF9) + "\r\n"))
      << saved;
  EXPECT_TRUE(
      Contains(saved, "[String2]\r\nText=twoX\r\nHotkey=" + std::to_string(kCtrlAltF11) + "\r\n"))
      << saved;
  EXPECT_EQ(Deliver(VK_F9), L"synced one");
  EXPECT_EQ(Deliver(VK_F11), L"twoX");
}

}  // namespace
}  // namespace quilvex::e2e
