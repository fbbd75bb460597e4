// quilvex.exe in the notification area, end to end: its icon, the balloon of a first start, the
// double-click and the menu with real mouse input on the taskbar, the items of the menu, Exit and
// the end of the Windows session with their question, and the Run value written at Exit.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/MessageBoxWatcher.h"

namespace quilvex::e2e {
namespace {

using quilvex::e2e::DialogText;
using quilvex::e2e::WaitForBox;

constexpr wchar_t kCaption[] = L"TQ Quilvex 1.0.3.6";
constexpr wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"TQ Quilvex";
// Ctrl+Alt+F10 as a shortcut code (0x4000 Ctrl, 0x8000 Alt, the virtual key).
constexpr int kCtrlAltF10 = 0x4000 | 0x8000 | VK_F10;

std::string SettingsFile(int hotKeyCode) {
  return OneSlotSettings(3, hotKeyCode, "tray");
}

// --- the Run value ------------------------------------------------------------------------------

std::optional<std::wstring> RunValue() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRun, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD size = 0;
  std::optional<std::wstring> result;
  if (::RegQueryValueExW(key, kRunValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    std::wstring data(size / sizeof(wchar_t), L'\0');
    ::RegQueryValueExW(key, kRunValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    result = data;  // with its terminating zero, as stored
  }
  ::RegCloseKey(key);
  return result;
}

void SetRunValue(const std::wstring& text) {
  HKEY key = nullptr;
  ::RegCreateKeyExW(HKEY_CURRENT_USER, kRun, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
  ::RegSetValueExW(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

void DeleteRunValue() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRun, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    ::RegDeleteValueW(key, kRunValue);
    ::RegCloseKey(key);
  }
}

// Puts a "TQ Quilvex" Run value aside for one test and back after it.
class RunValueGuard {
 public:
  RunValueGuard() : saved_(RunValue()) { DeleteRunValue(); }
  ~RunValueGuard() {
    DeleteRunValue();
    if (saved_) {
      SetRunValue(saved_->substr(0, saved_->find(L'\0')));
    }
  }

 private:
  std::optional<std::wstring> saved_;
};

// --- the fixture -------------------------------------------------------------------------------

class TrayTest : public ::testing::Test {
 protected:
  void Start() {
    ASSERT_TRUE(q_.StartAndWait());
    ASSERT_EQ(Text(q_.Form()), kCaption);
    ASSERT_TRUE(WaitUntil([&] { return IconPresent(q_.Form()); })) << "icon added at start";
    auto pt = IconPoint();
    ASSERT_TRUE(pt.has_value()) << "a taskbar with a notification area";
    icon_ = *pt;
  }

  // A right click on the icon, then the menu on the screen.
  HWND OpenMenu() { return OpenMenuAt(icon_); }

  // Chooses an item of the menu by its place among the selectable items from the top (the
  // separators are skipped): 1 Options, 2 Starting with Windows, 3 Language, 4 About program,
  // 5 Program website, 6 Donate, 7 Exit.
  void Choose(int place) {
    HWND popup = OpenMenu();
    ASSERT_NE(popup, nullptr) << "the menu opens on a right click";
    std::vector<WPARAM> keys(static_cast<size_t>(place), VK_DOWN);
    for (WPARAM k : keys) {
      MenuKeys(popup, {k});
    }
    MenuKeys(popup, {VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return OpenPopup() == nullptr; })) << "the menu closes";
  }

  void ExitFromMenu() { Choose(7); }

  // An edit in slot 1 that leaves the settings unsaved.
  void EditWithoutSaving() {
    ASSERT_TRUE(q_.OpenSettings());
    ::SendMessageW(q_.Edit(1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"unsaved edit"));
    ASSERT_TRUE(WaitUntil([&] { return q_.SaveEnabled(); })) << "the edit marks a change";
  }

  SettingsFileGuard guard_;
  RunValueGuard runGuard_;
  Quilvex q_;
  POINT icon_{};
};

TEST_F(TrayTest, FirstStartShowsTheBalloonAndExitRemovesTheIcon) {
  ASSERT_FALSE(ReadBytes(SettingsFilePath()).has_value());
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(WaitUntil([&] { return BalloonShown(kBalloonHint); }, 8000))
      << "the balloon of a first start";
  const HWND form = q_.Form();
  ASSERT_NO_FATAL_FAILURE(ExitFromMenu());
  // Nothing unsaved: no question, the program ends with 0 and its icon goes with it.
  EXPECT_EQ(q_.WaitExit(), std::optional<DWORD>(0));
  EXPECT_FALSE(IconPresent(form));
  EXPECT_FALSE(RunValue().has_value()) << "the mark was not touched: no Run value";
}

TEST_F(TrayTest, NoBalloonWhileTheSettingsFileExists) {
  WriteBytes(SettingsFilePath(), SettingsFile(0));
  ASSERT_NO_FATAL_FAILURE(Start());
  // The notification area shows a balloon within about two seconds of the request.
  EXPECT_FALSE(WaitUntil([&] { return BalloonShown(kBalloonHint); }, 3500));
  ASSERT_NO_FATAL_FAILURE(ExitFromMenu());
  EXPECT_EQ(q_.WaitExit(), std::optional<DWORD>(0));
}

TEST_F(TrayTest, ARestartedTaskbarGetsTheIconAgain) {
  WriteBytes(SettingsFilePath(), SettingsFile(0));
  ASSERT_NO_FATAL_FAILURE(Start());
  // A new taskbar starts with an empty notification area and tells every window so.
  NOTIFYICONDATAW gone{};
  gone.cbSize = sizeof gone;
  gone.hWnd = q_.Form();
  gone.uID = 1;
  ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &gone));
  ASSERT_FALSE(IconPresent(q_.Form()));
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(q_.Form(), ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_NORMAL,
                        5000, &result);
  EXPECT_TRUE(WaitUntil([&] { return IconPresent(q_.Form()); })) << "the icon is added again";
  // It works as before: its menu opens and Exit ends the program.
  ASSERT_NO_FATAL_FAILURE(ExitFromMenu());
  EXPECT_EQ(q_.WaitExit(), std::optional<DWORD>(0));
}

TEST_F(TrayTest, DoubleClickOpensTheSettingsAndReleasesTheHotkeys) {
  WriteBytes(SettingsFilePath(), SettingsFile(kCtrlAltF10));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_FALSE(HotKeyFree(MOD_CONTROL | MOD_ALT, VK_F10)) << "slot 1's hotkey is registered";
  // A single click does nothing. The right click after it opens the menu: by then the click
  // before it has been handled.
  ClickIcon(icon_);
  HWND popup = OpenMenu();
  ASSERT_NE(popup, nullptr) << "the menu opens on a right click";
  EXPECT_FALSE(::IsWindowVisible(q_.Form()));
  MenuKeys(popup, {VK_ESCAPE});
  ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  DoubleClickIcon(icon_);
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(q_.Form()) != FALSE; }))
      << "the settings window opens";
  EXPECT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, VK_F10)) << "the hotkeys are released";
  ASSERT_NO_FATAL_FAILURE(ExitFromMenu());
  EXPECT_EQ(q_.WaitExit(), std::optional<DWORD>(0));
}

TEST_F(TrayTest, RightClickOpensTheMenuAtThePointerAndItsItemsWork) {
  WriteBytes(SettingsFilePath(), SettingsFile(0));
  ASSERT_NO_FATAL_FAILURE(Start());
  HWND popup = OpenMenu();
  ASSERT_NE(popup, nullptr);
  RECT rc{};
  ::GetWindowRect(popup, &rc);
  // At the pointer: the menu touches it (the system moves it inside the screen).
  EXPECT_TRUE(rc.left <= icon_.x + 1 && icon_.x <= rc.right + 1 && rc.top <= icon_.y + 1 &&
              icon_.y <= rc.bottom + 1)
      << rc.left << "," << rc.top << "-" << rc.right << "," << rc.bottom;
  MenuKeys(popup, {VK_ESCAPE});
  ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  EXPECT_FALSE(::IsWindowVisible(q_.Form()));

  // Options: the settings window.
  ASSERT_NO_FATAL_FAILURE(Choose(1));
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(q_.Form()) != FALSE; }));

  // About program: the box with the version, the settings file and the credits.
  ASSERT_NO_FATAL_FAILURE(Choose(4));
  HWND about = WaitForBox(kCaption);
  ASSERT_NE(about, nullptr) << "the About box, titled with the caption";
  const std::wstring text = DialogText(about);
  EXPECT_EQ(text.rfind(L"TQ Quilvex (x64) v.1.0.3.6", 0), 0u)
      << std::string(text.begin(), text.end());
  EXPECT_NE(text.find(L"(max 100 lines)"), std::wstring::npos);
  EXPECT_NE(text.find(L":\r" + SettingsFilePath() + L"\r"), std::wstring::npos);
  EXPECT_NE(text.find(L"Third Party Components:"), std::wstring::npos);
  EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
  // The menu stays usable while the box is open.
  HWND again = OpenMenu();
  ASSERT_NE(again, nullptr);
  MenuKeys(again, {VK_ESCAPE});
  ASSERT_TRUE(WaitUntil([] { return OpenPopup() == nullptr; }));
  quilvex::e2e::Press(about, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(about); }));

  ASSERT_NO_FATAL_FAILURE(ExitFromMenu());
  EXPECT_EQ(q_.WaitExit(), std::optional<DWORD>(0));
}

TEST_F(TrayTest, ExitWithUnsavedChangesAsksAndThenEndsWithZero) {
  const std::string file = SettingsFile(0);
  WriteBytes(SettingsFilePath(), file);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(EditWithoutSaving());
  ASSERT_NO_FATAL_FAILURE(ExitFromMenu());
  HWND question = WaitForBox(kCaption);
  ASSERT_NE(question, nullptr) << "the question whether to save";
  EXPECT_TRUE(q_.Running()) << "the program waits for the answer";
  quilvex::e2e::Press(question, IDNO);
  EXPECT_EQ(q_.WaitExit(), std::optional<DWORD>(0));
  EXPECT_EQ(ReadBytes(SettingsFilePath()), std::optional<std::string>(file)) << "No saves nothing";
}

// The system's two messages at the end of a Windows session, as the session manager sends them:
// the query (its answer comes back from another thread's point of view), then the notice whether
// the session really ends.
class EndOfSession {
 public:
  explicit EndOfSession(HWND form) : form_(form) {}
  ~EndOfSession() { Join(); }

  // Sends the query from a thread of its own, so that a question it raises can be answered.
  void Query() {
    Join();
    answered_ = false;
    thread_ = std::thread([this] {
      sent_ = ::SendMessageTimeoutW(form_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                    30000, &answer_);
      answered_ = true;
    });
  }
  bool Answered() const { return answered_; }
  // The answer, once the query has come back (nothing when it timed out).
  std::optional<DWORD_PTR> Answer() {
    Join();
    return sent_ != 0 ? std::optional<DWORD_PTR>(answer_) : std::nullopt;
  }
  // The notice; when the session ends, the program ends within it, so no answer is waited for.
  void End(bool ending) {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(form_, WM_ENDSESSION, ending ? TRUE : FALSE, ENDSESSION_LOGOFF,
                          SMTO_NORMAL, 5000, &ignored);
  }

 private:
  void Join() {
    if (thread_.joinable())
      thread_.join();
  }

  HWND form_;
  std::thread thread_;
  std::atomic<bool> answered_{false};
  LRESULT sent_ = 0;
  DWORD_PTR answer_ = 0xDEAD;
};

// The user's edit is unsaved when the session is to end: the question comes before the answer,
// No keeps everything as it is, and a cancelled end leaves the program, its window and the edit
// where they were. Only the end itself ends the program, without asking again.
TEST_F(TrayTest, TheQueryAsksOnlyAndTheProgramEndsWhenTheSessionDoes) {
  const std::string file = SettingsFile(0);
  WriteBytes(SettingsFilePath(), file);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(EditWithoutSaving());
  const HWND form = q_.Form();
  EndOfSession session(form);
  for (int round = 0; round < 2; ++round) {
    session.Query();
    HWND question = WaitForBox(kCaption);
    ASSERT_NE(question, nullptr) << "the question comes before the answer, round " << round;
    EXPECT_EQ(DialogText(question), L"Save changes?");
    EXPECT_FALSE(session.Answered()) << "no answer while the question is open";
    quilvex::e2e::Press(question, IDNO);
    EXPECT_EQ(session.Answer(), std::optional<DWORD_PTR>(1)) << "the session may end";
    ASSERT_TRUE(q_.Sync());
    EXPECT_TRUE(q_.Running());
    EXPECT_TRUE(::IsWindowVisible(form)) << "the settings window stays open";
    EXPECT_EQ(Text(q_.Edit(1)), L"unsaved edit") << "No at the query reverts nothing";
    EXPECT_TRUE(q_.SaveEnabled());
    if (round == 0) {
      session.End(false);  // another program cancelled the end
      ASSERT_TRUE(q_.Sync());
      EXPECT_TRUE(q_.Running());
      EXPECT_TRUE(IconPresent(form));
    }
  }
  session.End(true);
  EXPECT_EQ(q_.WaitExit(), std::optional<DWORD>(0));
  EXPECT_EQ(::FindWindowW(L"#32770", kCaption), nullptr) << "no second question at the end";
  EXPECT_FALSE(IconPresent(form));
  EXPECT_EQ(ReadBytes(SettingsFilePath()), std::optional<std::string>(file)) << "No saves nothing";
}

// Nothing unsaved and the settings window closed: the query asks nothing, and after a cancelled
// end the hotkeys work as before. When the session then ends, the program ends as at Exit, and
// "Starting with Windows", turned on meanwhile, is written.
TEST_F(TrayTest, ACancelledEndKeepsTheHotkeysAndTheRealEndWritesTheRunValue) {
  WriteBytes(SettingsFilePath(), OneSlotSettings(2, kCtrlAltF10, "still here"));
  ASSERT_NO_FATAL_FAILURE(Start());
  auto delivers = [] {
    quilvex::test::SetClipboardText(L"before the press");
    PressWith({VK_CONTROL, VK_MENU}, VK_F10);
    return WaitUntil([] { return ClipboardText() == L"still here"; });
  };
  ASSERT_TRUE(delivers()) << "slot 1's hotkey works after the start";
  ASSERT_NO_FATAL_FAILURE(Choose(2));  // Starting with Windows: on
  const HWND form = q_.Form();
  EndOfSession session(form);
  session.Query();
  EXPECT_EQ(session.Answer(), std::optional<DWORD_PTR>(1));
  EXPECT_EQ(::FindWindowW(L"#32770", kCaption), nullptr) << "nothing unsaved: no question";
  session.End(false);
  ASSERT_TRUE(q_.Sync());
  ASSERT_TRUE(q_.Running());
  EXPECT_FALSE(::IsWindowVisible(form));
  EXPECT_FALSE(RunValue().has_value()) << "nothing is written before the end";
  EXPECT_TRUE(delivers()) << "the hotkey works after the cancelled end";

  session.Query();
  EXPECT_EQ(session.Answer(), std::optional<DWORD_PTR>(1));
  session.End(true);
  EXPECT_EQ(q_.WaitExit(), std::optional<DWORD>(0));
  EXPECT_FALSE(IconPresent(form));
  EXPECT_EQ(RunValue(), std::optional<std::wstring>(L"\"" + QuilvexExe() + L"\" /t" + L'\0'));
}

// "Starting with Windows", chosen some number of times from a Run value there or not: nothing is
// written while the program runs, and Exit leaves the value the last choice asks for (a value of
// another copy stays when the choice ends where it began).
struct RunCase {
  const char* name;
  std::optional<std::wstring> before;
  int choices;
  std::optional<std::wstring> after;  // with its terminating zero, as stored
};

class StartingWithWindows : public TrayTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(StartingWithWindows, IsWrittenAtExitAsChosen) {
  const RunCase& c = GetParam();
  if (c.before)
    SetRunValue(*c.before);
  ASSERT_NO_FATAL_FAILURE(Start());
  for (int i = 0; i < c.choices; ++i)
    ASSERT_NO_FATAL_FAILURE(Choose(2));
  // Options, chosen after it, opens the window: the choices before it have been handled.
  ASSERT_NO_FATAL_FAILURE(Choose(1));
  ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(q_.Form()) != FALSE; }));
  const auto whileRunning = RunValue();
  EXPECT_EQ(whileRunning.has_value(), c.before.has_value()) << "written before the end";
  if (c.before && whileRunning) {
    EXPECT_EQ(*whileRunning, *c.before + L'\0');
  }
  ASSERT_NO_FATAL_FAILURE(ExitFromMenu());
  EXPECT_EQ(q_.WaitExit(), std::optional<DWORD>(0));
  EXPECT_EQ(RunValue(), c.after);
}

const std::wstring kOtherCopy = L"\"D:\\another copy\\quilvex.exe\" /t";
const std::wstring kThisCopy = L"\"" + QuilvexExe() + L"\" /t";

// This copy's command line as another tool may spell it: the path in capitals.
std::wstring ThisCopyInCapitals() {
  std::wstring text = kThisCopy;
  ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

const RunCase kRunCases[] = {
    {"TurnedOnWritesTheExactValue", std::nullopt, 1, kThisCopy + L'\0'},
    // Another copy's value shows the mark off: left alone by an exit, and by an even number of
    // clicks; one click points it here.
    {"AnotherCopysValueSurvivesAnExit", kOtherCopy, 0, kOtherCopy + L'\0'},
    {"AnotherCopysValueSurvivesOnAndOffAgain", kOtherCopy, 2, kOtherCopy + L'\0'},
    {"OneClickPointsAnotherCopysValueHere", kOtherCopy, 1, kThisCopy + L'\0'},
    // This copy's value, however its path is spelt, shows the mark on: one click deletes it.
    {"TurnedOffDeletesThisCopysValue", ThisCopyInCapitals(), 1, std::nullopt},
    {"ThisCopysValueStaysAsItIs", ThisCopyInCapitals(), 2, ThisCopyInCapitals() + L'\0'},
};
INSTANTIATE_TEST_SUITE_P(Choices, StartingWithWindows, ::testing::ValuesIn(kRunCases),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quilvex::e2e
