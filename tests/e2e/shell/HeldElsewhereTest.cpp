// quilvex.exe end to end when another program holds what it needs: a combination that program
// registered first, and the settings file that program keeps open.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/MessageBoxWatcher.h"

namespace quilvex::e2e {
namespace {

using quilvex::e2e::BoxAnswerer;

// Shortcut codes: 0x4000 Ctrl, 0x8000 Alt, and the virtual key.
constexpr int kCtrlAltJ = 0x4000 | 0x8000 | 'J';
constexpr int kCtrlAltK = 0x4000 | 0x8000 | 'K';

void PressCtrlAlt(WORD vk) {
  PressWith({VK_CONTROL, VK_MENU}, vk);
}

// Another program (the snippet engine in a process of its own, putting its text on the
// clipboard) registered Ctrl+Alt+J before quilvex.exe started. Slot 1's Ctrl+Alt+J then does
// nothing of ours, and slot 2's Ctrl+Alt+K works all the same.
TEST(HeldElsewhere, ACombinationAnotherProgramHoldsLeavesItsSlotIdleAndTheOthersWorking) {
  SettingsFileGuard guard;
  WriteBytes(SettingsFilePath(),
             SettingsFileText(2).Slot(1, "slot one", kCtrlAltJ).Slot(2, "slot two", kCtrlAltK));
  // Method -1: the other program only puts its text on the clipboard.
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION other{};
  std::wstring cmd =
      L"\"" + WinPath(QUILVEX_SNIPPET_HOST_UNIX_PATH) + L"\" -1 C04A \"the other program\"";
  ASSERT_TRUE(::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &other));
  ::CloseHandle(other.hThread);
  struct EndOther {
    HANDLE process;
    ~EndOther() {
      ::TerminateProcess(process, 1);
      ::WaitForSingleObject(process, 5000);
      ::CloseHandle(process);
    }
  } endOther{other.hProcess};
  ASSERT_TRUE(
      WaitUntil([] { return ::FindWindowW(L"QuilvexSnippetHost", nullptr) != nullptr; }, 10000))
      << "the other program did not register Ctrl+Alt+J";

  Quilvex q;
  ASSERT_TRUE(q.StartAndWait());
  ASSERT_TRUE(WaitUntil([] { return !HotKeyFree(MOD_CONTROL | MOD_ALT, 'K'); }))
      << "slot 2's combination is registered";

  // Slot 2 works; how far one delivery moves the clipboard's sequence number is measured here.
  DWORD sequence = ::GetClipboardSequenceNumber();
  PressCtrlAlt('K');
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == L"slot two"; })) << "slot 2 did nothing";
  const DWORD oneDelivery = ::GetClipboardSequenceNumber() - sequence;

  // Ctrl+Alt+J reaches the other program, which puts its text on the clipboard.
  PressCtrlAlt('J');
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == L"the other program"; }))
      << "the other program did not get its combination";
  // Slot 2 again: had slot 1 answered the J as well, its delivery would come in between.
  sequence = ::GetClipboardSequenceNumber();
  PressCtrlAlt('K');
  ASSERT_TRUE(WaitUntil([] { return ClipboardText() == L"slot two"; })) << "slot 2 stopped";
  EXPECT_EQ(::GetClipboardSequenceNumber() - sequence, oneDelivery)
      << "something besides slot 2 changed the clipboard";
  EXPECT_TRUE(q.Running());
  EXPECT_EQ(::FindWindowW(L"#32770", L"TQ Quilvex"), nullptr)
      << "the taken combination is reported";
  EXPECT_TRUE(::IsWindow(::FindWindowW(L"QuilvexSnippetHost", nullptr)));
}

// Another program keeps the settings file open, sharing nothing, while the user presses Save:
// the message names the file and the reason, the file stays as it was, and Save stays enabled,
// so that a second Save, once the other program has let go, writes the edit.
TEST(HeldElsewhere, SaveWhileAnotherProgramHoldsTheSettingsFile) {
  SettingsFileGuard guard;
  const std::string before = "\xEF\xBB\xBF[String1]\r\nText=before\r\nHotkey=0\r\n\r\n";
  WriteBytes(SettingsFilePath(), before);
  Quilvex q;
  ASSERT_TRUE(q.StartAndWait());
  ASSERT_TRUE(q.OpenSettings());
  ::SendMessageW(q.Edit(1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"after"));
  ASSERT_TRUE(WaitUntil([&] { return q.SaveEnabled(); })) << "the edit marks a change";

  HANDLE held = ::CreateFileW(SettingsFilePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  {
    BoxAnswerer error(L"TQ Quilvex", IDOK, 15000);
    q.ClickTool(control_ids::kCmdSave);
    const bool answered = error.Answered();
    if (!answered)
      ::CloseHandle(held);
    ASSERT_TRUE(answered) << "no message";
    EXPECT_EQ(error.Seen().text, CannotOpenSettings(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(error.Seen().anyIcon);
  }
  // The box is gone and the window answers: the Save handler has returned.
  const bool handled = WaitUntil([] { return ::FindWindowW(L"#32770", L"TQ Quilvex") == nullptr; });
  DWORD_PTR ignored = 0;
  const bool answers =
      ::SendMessageTimeoutW(q.Form(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored) != 0;
  ::CloseHandle(held);
  ASSERT_TRUE(handled && answers);
  EXPECT_EQ(ReadBytes(SettingsFilePath()), std::optional<std::string>(before));
  EXPECT_TRUE(q.SaveEnabled());
  EXPECT_TRUE(q.CancelEnabled());
  EXPECT_EQ(Text(q.Edit(1)), L"after");

  q.ClickTool(control_ids::kCmdSave);
  EXPECT_TRUE(WaitUntil([&] { return !q.SaveEnabled(); }));
  EXPECT_NE(ReadBytes(SettingsFilePath()).value_or("").find("Text=after\r\n"), std::string::npos);
}

}  // namespace
}  // namespace quilvex::e2e
