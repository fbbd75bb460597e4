// The main window in this process tells the user, by a balloon of its tray icon, about a press
// whose text did not reach the program in front: one that runs with higher rights, and one that
// lost the front (here: the press waited too long in the queue) before the text could go. The
// presses go through a recording desktop, so the program in front is what the test says it is;
// the balloons are the real ones of the notification area.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Application_win.h"
#include "base/ExternalNames.h"
#include "tests/support/QuilvexDriver.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/FakeDesktop.h"
#include "ui/MainWindow_win.h"
#include "win32/Text.h"

namespace quilvex {
namespace {

constexpr wchar_t kElevatedText[] =
    L"Windows does not let TQ Quilvex type into it. The text is on the clipboard: press Ctrl+V "
    L"there to paste it.";
constexpr wchar_t kWindowChangedText[] =
    L"The text was not typed anywhere. It is on the clipboard: press Ctrl+V in the window where "
    L"you want it.";

// Ctrl+Alt+Shift+F7 (the shortcut code: the key plus 8192 Shift, 16384 Ctrl, 32768 Alt), a
// combination no other program of the test desktop uses.
constexpr int kHotKey = VK_F7 + 8192 + 16384 + 32768;

class DeliveryNotice : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::WriteBytes(e2e::SettingsFilePath(), e2e::OneSlotSettings(3, kHotKey, "the snippet"));
    app_ = std::make_unique<Application>(desktop_.Ports());
    app_->Start();
    const std::u16string slotOne = std::u16string(external::kHotKeyAtomPrefix) + u"1";
    atom_ = ::GlobalFindAtomW(win32::W(slotOne));
  }
  void TearDown() override {
    app_.reset();
    e2e::Quilvex::ReleaseHotKeyAtoms();
  }
  // The hotkey of slot 1 as the system posts it, taken after `queuedMs` in the queue.
  void Press(DWORD queuedMs) {
    ::PostMessageW(app_->Window().Handle(), WM_HOTKEY, atom_, 0);
    ::Sleep(queuedMs);
  }

  e2e::SettingsFileGuard guard_;
  test::FakeDesktop desktop_;
  std::unique_ptr<Application> app_;
  ATOM atom_ = 0;
};

TEST_F(DeliveryNotice, APressThatCannotReachTheProgramInFrontIsToldByABalloon) {
  ASSERT_NE(atom_, 0) << "slot 1's hotkey is not registered";
  // The program in front runs with higher rights than this one.
  desktop_.target.integrity = 0x3000;
  Press(0);
  EXPECT_TRUE(test::WaitFor([] { return e2e::BalloonShown(kElevatedText); }, 5000))
      << "no balloon for a program in front that runs with higher rights";
  EXPECT_EQ(desktop_.clipboard, u"the snippet") << "the text waits on the clipboard";
}

TEST_F(DeliveryNotice, APressThatLostTheFrontIsToldByABalloon) {
  ASSERT_NE(atom_, 0) << "slot 1's hotkey is not registered";
  // More than a second in the queue: the window in front may not be the one of the press.
  Press(1300);
  EXPECT_TRUE(test::WaitFor([] { return e2e::BalloonShown(kWindowChangedText); }, 5000))
      << "no balloon for a press whose window lost the front";
  EXPECT_TRUE(desktop_.keyPresses.empty()) << "keys went to a window that was not the press's";
  EXPECT_EQ(desktop_.clipboard, u"the snippet");
}

// A hotkey without Ctrl, Alt or a Windows key, read from the file at the start, takes its key
// from every program: one balloon names the rows it belongs to, only those whose hotkey works.
TEST(StartNotice, BareHotKeysFromTheFileAreToldWithTheirRows) {
  e2e::SettingsFileGuard guard;
  e2e::WriteBytes(e2e::SettingsFilePath(), e2e::SettingsFileText(3)
                                               .Slot(3, "three", VK_F13)
                                               .Slot(5, "five", kHotKey)
                                               .Slot(7, "seven", VK_F14)
                                               .Slot(8, "same as three", VK_F13));
  test::FakeDesktop desktop;
  {
    Application app(desktop.Ports());
    app.Start();
    EXPECT_TRUE(test::WaitFor([] { return e2e::BalloonShown(L"String 3, String 7"); }, 5000))
        << "no balloon naming rows 3 and 7";
  }
  e2e::Quilvex::ReleaseHotKeyAtoms();
}

}  // namespace
}  // namespace quilvex
