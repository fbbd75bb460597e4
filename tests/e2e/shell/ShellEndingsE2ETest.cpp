// quilvex.exe end to end, its endings: the close question of the settings window, minimizing,
// a settings file that cannot be read, the second copy, a language chosen from the menu, Exit and
// the end of the Windows session.
#include <gtest/gtest.h>

#include <string>

#include "base/ExternalNames.h"
#include "tests/e2e/shell/ShellTest.h"
#include "tests/support/MessageBoxWatcher.h"

namespace quilvex::e2e {

using quilvex::e2e::BoxAnswerer;

// Edits slot 3 (a letter and Ctrl+Alt+J), closes the window and answers the question.
void ShellTest::CloseWithChanges(int answer) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(3, "Z"));
  ASSERT_NO_FATAL_FAILURE(TypeHotKey(3, 'J'));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  ASSERT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));  // released while the window is open
  BoxAnswerer box(kCaption, answer);
  CloseWindow();
  ASSERT_TRUE(box.Answered());
  EXPECT_EQ(box.Seen().text, L"Save changes?");
  EXPECT_TRUE(WaitUntil([&] { return !Shown(); }));
  EXPECT_TRUE(q_.Running());
  EXPECT_TRUE(Saved());
}

namespace {

using quilvex::e2e::Describe;
using quilvex::e2e::WaitForBox;

TEST_F(ShellTest, ClosingWithChangesAndYesSavesHidesAndRegistersTheHotkeys) {
  ASSERT_NO_FATAL_FAILURE(CloseWithChanges(IDYES));
  EXPECT_TRUE(Contains(SettingsFileOrEmpty(), "Text=z"));
  EXPECT_TRUE(WaitUntil([&] { return !HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'); }))
      << "the saved hotkey is registered after closing";
}

TEST_F(ShellTest, ClosingWithChangesAndNoRevertsToTheFile) {
  ASSERT_NO_FATAL_FAILURE(CloseWithChanges(IDNO));
  EXPECT_FALSE(ReadBytes(SettingsFilePath()).has_value());
  EXPECT_TRUE(Text(q_.Edit(3)).empty());
  EXPECT_EQ(::SendMessageW(q_.HotKey(3), HKM_GETHOTKEY, 0, 0), 0);
  EXPECT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));
}

TEST_F(ShellTest, ClosingInTheSavedStateAsksNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  CloseWindow();
  EXPECT_TRUE(WaitUntil([&] { return !Shown(); }));
  EXPECT_EQ(WaitForBox(kCaption, 300), nullptr);
  EXPECT_TRUE(q_.Running());
}

TEST_F(ShellTest, ASaveThatFailsWhileClosingKeepsTheWindowOpenWithTheMessage) {
  // A folder where the settings file should be: it cannot be written.
  ::CreateDirectoryW(SettingsFolder().c_str(), nullptr);
  ASSERT_TRUE(::CreateDirectoryW(SettingsFilePath().c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(1, "W"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  BoxAnswerer error(L"TQ Quilvex", IDOK, 8000);
  {
    BoxAnswerer yes(kCaption, IDYES);
    CloseWindow();
    ASSERT_TRUE(yes.Answered());
  }
  ASSERT_TRUE(error.Answered());
  EXPECT_TRUE(error.Seen().anyIcon);  // the error icon: checked in-process by shell_win32
  EXPECT_EQ(error.Seen().text, CannotCreateSettings(ERROR_ACCESS_DENIED));
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(L"TQ Quilvex"));
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Changed());
  EXPECT_EQ(Text(q_.Edit(1)), L"w");
}

TEST_F(ShellTest, MinimizingHidesWithoutAQuestionAndLeavesTheHotkeysReleased) {
  WriteBytes(SettingsFilePath(), SettingsWithHotKey(1, kCtrlAltJ));
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(WaitUntil([&] { return !HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'); }))
      << "the stored hotkey is live after start-up";
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  EXPECT_TRUE(WaitUntil([&] { return HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'); }));
  ASSERT_NO_FATAL_FAILURE(TypeInto(5, "M"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  const RECT before = WindowRect(q_.Form());
  ::PostMessageW(q_.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(WaitUntil([&] { return !Shown(); }));
  EXPECT_EQ(WaitForBox(kCaption, 300), nullptr);  // no question
  EXPECT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));
  EXPECT_TRUE(Changed());  // the edit is still unsaved
  // Opened again it comes back where it was, restored.
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  EXPECT_FALSE(::IsIconic(q_.Form()));
  const RECT after = WindowRect(q_.Form());
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
}

TEST_F(ShellTest, AnUnreadableSettingsFileAtStartShowsItsMessageAndRegistersNoHotkey) {
  // Valid INI but not UTF-8: the whole file is refused.
  WriteBytes(SettingsFilePath(), SettingsWithHotKey(1, kCtrlAltJ, "\xFF\xFE bad"));
  BoxAnswerer error(L"TQ Quilvex", IDOK, 10000);
  ASSERT_TRUE(q_.Start());
  ASSERT_TRUE(error.Answered());
  EXPECT_TRUE(error.Seen().anyIcon);  // the error icon: checked in-process by shell_win32
  EXPECT_EQ(error.Seen().text,
            L"No mapping for the Unicode character exists in the target multi-byte code page.");
  ASSERT_TRUE(WaitUntil([&] { return q_.FindForm() != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(L"TQ Quilvex"));
  EXPECT_TRUE(q_.Running());
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));
}

// A user who cannot find the running copy starts the program again: the second copy says so, and
// once that is answered the first one shows its settings window.
TEST_F(ShellTest, ASecondCopySaysSoThenTheFirstOpensItsSettingsAndTheSecondEndsWithZero) {
  const std::string settings = SettingsWithHotKey(1, kCtrlAltJ);
  WriteBytes(SettingsFilePath(), settings);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_FALSE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));
  HWND first = q_.Form();
  Quilvex second;
  ASSERT_TRUE(second.Start());
  HWND box = WaitForBox(L"Error", 10000);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(Shown()) << "the settings window waits until the message is answered";
  const auto seen = Describe(box);
  EXPECT_EQ(seen.text, L"Another copy of this program is already running.");
  EXPECT_FALSE(seen.hasYes);
  // The error icon, as the box shows it once painted; and not the warning or information icon,
  // which the comparison must tell apart from it.
  EXPECT_TRUE(WaitUntil([&] { return quilvex::e2e::ShowsSystemIcon(box, IDI_HAND); }))
      << "the box does not show the error icon";
  EXPECT_FALSE(quilvex::e2e::ShowsSystemIcon(box, IDI_EXCLAMATION));
  EXPECT_FALSE(quilvex::e2e::ShowsSystemIcon(box, IDI_ASTERISK));
  EXPECT_FALSE(Shown());
  quilvex::e2e::Press(box, IDOK);
  const auto code = second.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(q_.Running());
  EXPECT_TRUE(::IsWindow(first));
  // The first copy's window, as its tray's Options shows it: the rows made, the hotkeys off.
  EXPECT_TRUE(WaitUntil([&] { return Shown(); })) << "the running copy did not show itself";
  EXPECT_NE(q_.Edit(1), nullptr);
  EXPECT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));
  EXPECT_EQ(::FindWindowExW(nullptr, first, quilvex::external::kMainWindowClass, nullptr),
            nullptr);                                  // one main window
  EXPECT_EQ(ReadBytes(SettingsFilePath()), settings);  // nothing written
}

// The tray menu's commands, as the menu reports them to the window.
void Command(HWND form, UINT id) {
  ::PostMessageW(form, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}
constexpr UINT kCmdExit = external::kExitCommand;  // what the installer posts too

TEST_F(ShellTest, ChoosingALanguageRelabelsKeepsTheEditStateAndStoresTheChoice) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(1, "L"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  // The first item after English is a language file beside the executable.
  Command(q_.Form(), control_ids::kFirstLanguageCommand + 1);
  ASSERT_TRUE(WaitUntil([&] { return Text(q_.Frame(1)) != L"String 1"; }));
  const std::wstring translated = Text(q_.Frame(100));
  EXPECT_NE(translated, L"String 100");
  EXPECT_EQ(translated.substr(translated.size() - 4), L" 100");
  EXPECT_NE(Text(q_.Label(1)), L"Hotkey:");
  EXPECT_NE(Text(q_.MethodGroup()), L"The method of inserting text:");
  EXPECT_EQ(::SendMessageW(q_.Method(), CB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(::SendMessageW(q_.Method(), CB_GETCURSEL, 0, 0), 3);  // the selection survives
  EXPECT_TRUE(Changed());                                         // the edit is still unsaved
  EXPECT_TRUE(WaitUntil([&] { return Contains(SettingsFileOrEmpty(), "LanguageID="); }));
  EXPECT_FALSE(Contains(SettingsFileOrEmpty(), "LanguageID=1033"));
  EXPECT_FALSE(Contains(SettingsFileOrEmpty(), "Text=l"));  // only the language is written

  Command(q_.Form(), control_ids::kFirstLanguageCommand);  // English
  ASSERT_TRUE(WaitUntil([&] { return Text(q_.Frame(1)) == L"String 1"; }));
  EXPECT_EQ(Text(q_.Label(100)), L"Hotkey:");
  EXPECT_EQ(Text(q_.Form()), L"TQ Quilvex");  // the built-in caption, without the version
  EXPECT_TRUE(WaitUntil([&] { return Contains(SettingsFileOrEmpty(), "LanguageID=1033"); }));
}

TEST_F(ShellTest, ExitInTheSavedStateEndsTheProgramWithoutAQuestion) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Command(q_.Form(), kCmdExit);
  const auto code = q_.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  EXPECT_FALSE(ReadBytes(SettingsFilePath()).has_value());
}

TEST_F(ShellTest, ExitWithUnsavedChangesAsksFirstEvenWhileTheWindowIsHidden) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(6, "E"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  ::PostMessageW(q_.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(); }));
  BoxAnswerer yes(kCaption, IDYES);
  Command(q_.Form(), kCmdExit);
  ASSERT_TRUE(yes.Answered());
  EXPECT_EQ(yes.Seen().text, L"Save changes?");
  const auto code = q_.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(Contains(SettingsFileOrEmpty(), "Text=e"));
}

TEST_F(ShellTest, TheEndOfTheSessionIsAgreedToAndEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(Start());
  DWORD_PTR result = 0;
  ASSERT_TRUE(
      ::SendMessageTimeoutW(q_.Form(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 5000, &result));
  EXPECT_EQ(result, 1u);
  // Agreeing ends nothing yet; the notice that the session ends does.
  ASSERT_TRUE(q_.Sync());
  EXPECT_TRUE(q_.Running());
  ::SendMessageTimeoutW(q_.Form(), WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 5000, &result);
  const auto code = q_.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
}

// A critical end of the session leaves no time for a question: the edits are saved without a
// box, and the session may end.
TEST_F(ShellTest, ACriticalEndOfTheSessionSavesWithoutAQuestion) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(4, "C"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  DWORD_PTR result = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(q_.Form(), WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL,
                                    SMTO_NORMAL, 5000, &result))
      << "the program did not answer: a question is open";
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(WaitForBox(kCaption, 300), nullptr) << "a question was shown";
  EXPECT_TRUE(Saved());
  EXPECT_TRUE(Contains(SettingsFileOrEmpty(), "Text=c"));
  ::SendMessageTimeoutW(q_.Form(), WM_ENDSESSION, TRUE, ENDSESSION_CRITICAL, SMTO_NORMAL, 5000,
                        &result);
  EXPECT_TRUE(q_.WaitExit().has_value());
}

TEST_F(ShellTest, AFailedSaveAtExitKeepsTheProgramRunningAndTheNextCloseEndsIt) {
  ::CreateDirectoryW(SettingsFolder().c_str(), nullptr);
  ASSERT_TRUE(::CreateDirectoryW(SettingsFilePath().c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(1, "F"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  {
    BoxAnswerer error(L"TQ Quilvex", IDOK, 8000);
    BoxAnswerer yes(kCaption, IDYES);
    Command(q_.Form(), kCmdExit);
    ASSERT_TRUE(yes.Answered());
    ASSERT_TRUE(error.Answered());
    EXPECT_EQ(error.Seen().text, CannotCreateSettings(ERROR_ACCESS_DENIED));
  }
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(L"TQ Quilvex"));
  EXPECT_TRUE(q_.Running());
  EXPECT_TRUE(Shown());
  // Exit stays requested: closing the window now ends the program, after the question.
  BoxAnswerer no(kCaption, IDNO);
  CloseWindow();
  ASSERT_TRUE(no.Answered());
  const auto code = q_.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
}

}  // namespace
}  // namespace quilvex::e2e
