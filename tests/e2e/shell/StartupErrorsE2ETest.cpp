// quilvex.exe end to end when its start-up meets an error: the slots it knows keep their hotkeys.
// A private copy of the program runs here, with the language file each case needs beside it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/MessageBoxWatcher.h"

namespace quilvex::e2e {
namespace {

using quilvex::e2e::DialogText;
using quilvex::e2e::WaitForBox;

// Ctrl+Alt+F9 as a shortcut code (0x4000 Ctrl, 0x8000 Alt, the virtual key).
constexpr int kCtrlAltF9 = 0x4000 | 0x8000 | VK_F9;
constexpr wchar_t kErrorTitle[] = L"TQ Quilvex";

// Slot 1 with its hotkey; the language last chosen is German, from the file beside the program.
const std::string kSettings =
    SettingsFileText(2).Slot(1, "known slot", kCtrlAltF9).Params("LanguageID=1031");

std::wstring LanguageFilePath() {
  std::wstring path = QuilvexExe();
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"german.lng";
}

// The language file beside the program for one test, removed after it.
class LanguageFile {
 public:
  explicit LanguageFile(const std::string& bytes) { WriteFileBytes(LanguageFilePath(), bytes); }
  ~LanguageFile() { ::DeleteFileW(LanguageFilePath().c_str()); }
};

// A press of slot 1's hotkey puts its text on the clipboard.
bool HotKeyDelivers() {
  test::SetClipboardText(L"before the press");
  PressWith({VK_CONTROL, VK_MENU}, VK_F9);
  return WaitUntil([] { return ClipboardText() == L"known slot"; });
}

struct StartCase {
  const char* name;
  std::string languageFile;
  bool heldWithoutSharing;  // by another program while quilvex.exe starts
  const wchar_t* error;     // the message shown at start, if any
};

class StartupErrors : public ::testing::TestWithParam<StartCase> {
 protected:
  void TearDown() override { q_.Kill(); }
  SettingsFileGuard guard_;
  Quilvex q_;
};

TEST_P(StartupErrors, TheKnownSlotsKeepTheirHotkeys) {
  const StartCase& c = GetParam();
  WriteBytes(SettingsFilePath(), kSettings);
  LanguageFile file(c.languageFile);
  HANDLE held = INVALID_HANDLE_VALUE;
  if (c.heldWithoutSharing) {
    held = ::CreateFileW(LanguageFilePath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
  }
  struct LetGo {
    HANDLE h;
    ~LetGo() {
      if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    }
  } letGo{held};

  ASSERT_TRUE(q_.StartAndWait());
  if (c.error) {
    HWND box = WaitForBox(kErrorTitle, 10000);
    ASSERT_NE(box, nullptr) << "the error at start";
    EXPECT_EQ(DialogText(box), c.error);
    EXPECT_TRUE(HotKeyDelivers()) << "the hotkey works while the error is shown";
    quilvex::e2e::Press(box, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
  } else {
    EXPECT_EQ(::FindWindowW(L"#32770", kErrorTitle), nullptr) << "no error at start";
  }
  ASSERT_TRUE(q_.Sync());
  EXPECT_TRUE(HotKeyDelivers()) << "the hotkey works after the start";
  EXPECT_TRUE(q_.Running());
  EXPECT_EQ(ReadBytes(SettingsFilePath()), std::optional<std::string>(kSettings))
      << "nothing written";
}

const StartCase kCases[] = {
    // Listed by its first lines, rejected when read in full: line 4 repeats a constant's name.
    {"RejectedLanguageFile",
     "\xEF\xBB\xBFLANGID=1031\r\n[$CONSTANTS]\r\nSstring=A\r\n\r\nSSTRING=B\r\n", false,
     L"Loading translations failed.\r\nLine 4: Duplicate constant name (\"SSTRING\")"},
    // A good file that cannot be read while the program looks for its languages.
    {"UnreadableLanguageFile", "\xEF\xBB\xBFLANGID=1031\r\n[$CONSTANTS]\r\nSstring=Zeile\r\n", true,
     nullptr},
};
INSTANTIATE_TEST_SUITE_P(Start, StartupErrors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quilvex::e2e
