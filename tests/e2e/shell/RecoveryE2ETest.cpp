// quilvex.exe end to end when the settings file misbehaves: held by another program while the
// program starts, or refused when the session ends with unsaved edits.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/MessageBoxWatcher.h"

namespace quilvex::e2e {
namespace {

using quilvex::e2e::BoxAnswerer;

constexpr wchar_t kCaption[] = L"TQ Quilvex 1.0.3.6";
constexpr wchar_t kErrorTitle[] = L"TQ Quilvex";

// Two saved snippets with hotkeys and the WM_SETTEXT method.
const std::string kFile =
    SettingsFileText(1).Slot(1, "first snippet", 49226).Slot(2, "second snippet", 49227);

// A row edit as the user makes it: the text box's text changes (the box reports EN_CHANGE).
void SetRowText(HWND edit, const wchar_t* text) {
  ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

class RecoveryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ::SetFileAttributesW(SettingsFilePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    q_.Kill();
  }
  SettingsFileGuard guard_;
  Quilvex q_;
};

TEST_F(RecoveryTest, AFileHeldAtStartLosesNothingWhenAnEditIsSavedLater) {
  WriteBytes(SettingsFilePath(), kFile);
  // Another program (a backup, a sync client) holds the file without sharing while the program
  // starts, longer than the program waits for it.
  HANDLE held = ::CreateFileW(SettingsFilePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  {
    BoxAnswerer error(kErrorTitle, IDOK, 15000);
    ASSERT_TRUE(q_.Start());
    ASSERT_TRUE(error.Answered()) << "no error for the held file";
    EXPECT_NE(error.Seen().text.find(L"Sharing violation"), std::wstring::npos)
        << ::testing::PrintToString(error.Seen().text);
  }
  ::CloseHandle(held);  // the other program lets go
  // The open command is posted: the message loop takes it once the start-up is over, and the
  // rows are made on that first opening.
  ASSERT_TRUE(WaitUntil([&] { return q_.FindForm() != nullptr; }, 10000));
  ASSERT_TRUE(q_.OpenSettings());
  ASSERT_TRUE(WaitUntil([&] { return q_.HotKey(100) != nullptr; }, 10000));
  EXPECT_EQ(Text(q_.Edit(1)), L"") << "the rows stay empty after the failed load";

  SetRowText(q_.Edit(3), L"third snippet");
  ASSERT_TRUE(WaitUntil([&] { return q_.SaveEnabled(); }));
  q_.ClickTool(control_ids::kCmdSave);
  ASSERT_TRUE(WaitUntil([&] { return !q_.SaveEnabled(); }));

  const std::string file = ReadBytes(SettingsFilePath()).value_or("");
  EXPECT_TRUE(Contains(file, "Text=third snippet")) << file;
  EXPECT_TRUE(Contains(file, "[String1]\r\nText=first snippet\r\nHotkey=49226")) << file;
  EXPECT_TRUE(Contains(file, "[String2]\r\nText=second snippet\r\nHotkey=49227")) << file;
  EXPECT_TRUE(Contains(file, "Method=1")) << file;
}

TEST_F(RecoveryTest, AFailedSaveAtTheEndOfTheSessionHoldsTheSessionAndKeepsTheEdit) {
  WriteBytes(SettingsFilePath(), kFile);
  ASSERT_TRUE(q_.StartAndWait());
  ASSERT_TRUE(q_.OpenSettings());
  SetRowText(q_.Edit(1), L"edited at the end");
  ASSERT_TRUE(WaitUntil([&] { return q_.SaveEnabled(); }));
  ASSERT_TRUE(::SetFileAttributesW(SettingsFilePath().c_str(), FILE_ATTRIBUTE_READONLY));

  DWORD_PTR result = 99;
  {
    BoxAnswerer error(kErrorTitle, IDOK, 10000);
    BoxAnswerer yes(kCaption, IDYES);
    ASSERT_TRUE(
        ::SendMessageTimeoutW(q_.Form(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 20000, &result));
    ASSERT_TRUE(yes.Answered());
    EXPECT_EQ(yes.Seen().text, L"Save changes?");
    ASSERT_TRUE(error.Answered()) << "the failed save was not shown";
    EXPECT_NE(error.Seen().text.find(L"Cannot create file"), std::wstring::npos)
        << ::testing::PrintToString(error.Seen().text);
  }
  EXPECT_EQ(result, 0u) << "the session may not end while the edits are unsaved";
  ::Sleep(300);
  EXPECT_TRUE(q_.Running());
  EXPECT_EQ(Text(q_.Edit(1)), L"edited at the end");
  EXPECT_TRUE(q_.SaveEnabled());
  EXPECT_TRUE(Contains(ReadBytes(SettingsFilePath()).value_or(""), "Text=first snippet"));

  // Once the file can be written, the next end of the session saves and agrees.
  ::SetFileAttributesW(SettingsFilePath().c_str(), FILE_ATTRIBUTE_NORMAL);
  {
    BoxAnswerer yes(kCaption, IDYES);
    ASSERT_TRUE(
        ::SendMessageTimeoutW(q_.Form(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 20000, &result));
    ASSERT_TRUE(yes.Answered());
  }
  EXPECT_EQ(result, 1u);
  ::SendMessageTimeoutW(q_.Form(), WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 5000, &result);
  EXPECT_TRUE(q_.WaitExit().has_value());
  EXPECT_TRUE(Contains(ReadBytes(SettingsFilePath()).value_or(""), "Text=edited at the end"));
}

}  // namespace
}  // namespace quilvex::e2e
