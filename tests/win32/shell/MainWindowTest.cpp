// The main window in this process: the geometry at the design density and after the window has
// moved to a denser monitor (WM_DPICHANGED), and the tool bar's buttons.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/QuilvexDriver.h"
#include "app/Application_win.h"
#include "ui/MainWindow_win.h"
#include "ui/ControlIds.h"
#include "win32/Dpi.h"
#include "win32/Text.h"

namespace quilvex {
namespace {

namespace ids = control_ids;

RECT RectIn(HWND h, HWND parent) {
  RECT rc{};
  ::GetWindowRect(h, &rc);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

using e2e::InsideWorkArea;
using e2e::Placement;
using e2e::WindowRect;
using e2e::WorkAreaOf;

int FontHeight(HWND h) {
  LOGFONTW lf{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(h, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  return lf.lfHeight;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test session pins the density (scripts/wine-session.sh); anything else is a fault of
    // the session, and the geometry below would not be checked.
    ASSERT_EQ(win32::SystemDpi(), 96u) << "the design geometry is checked at 96 dots per inch";
    app_ = std::make_unique<Application>();
    app_->Start();
    hwnd_ = app_->Window().Handle();
    // The rows and the tool bar are made when the settings window first opens.
    app_->Controller().OpenSettings();
    box_ = ::GetDlgItem(hwnd_, ids::kRowsBox);
    toolBar_ = ::GetDlgItem(hwnd_, ids::kToolBar);
  }
  void TearDown() override {
    app_.reset();
    e2e::Quilvex::ReleaseHotKeyAtoms();
  }
  // Moves the window to a monitor of that density, as the system reports it.
  void ChangeDpi(UINT dpi) {
    RECT suggested{100, 100, 100 + MulDiv(665, dpi, 96), 100 + MulDiv(600, dpi, 96)};
    ::SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
  }
  int ScrollPos() { return ::GetScrollPos(box_, SB_VERT); }
  // A row's control, found by its identifier: the frame in the scroll box, the others in the frame.
  HWND RowControl(int (*id)(int), int slot) {
    HWND frame = ::GetDlgItem(box_, ids::RowFrame(slot));
    return id == ids::RowFrame ? frame : ::GetDlgItem(frame, id(slot));
  }

  e2e::SettingsFileGuard guard_;
  std::unique_ptr<Application> app_;
  HWND hwnd_ = nullptr, box_ = nullptr, toolBar_ = nullptr;
};

TEST_F(MainWindowTest, ToolButtonsStandAtTheirPlacesWithSaveAndCancelDisabled) {
  const int cmds[3] = {ids::kCmdSave, ids::kCmdClear, ids::kCmdCancel};
  const int lefts[3] = {0, 55, 111};
  for (int i = 0; i < 3; ++i) {
    RECT rc{};
    const LRESULT index = ::SendMessageW(toolBar_, TB_COMMANDTOINDEX, cmds[i], 0);
    ASSERT_TRUE(::SendMessageW(toolBar_, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc)));
    EXPECT_EQ(rc.left, lefts[i]) << i;
  }
  EXPECT_FALSE(::SendMessageW(toolBar_, TB_ISBUTTONENABLED, ids::kCmdSave, 0));
  EXPECT_TRUE(::SendMessageW(toolBar_, TB_ISBUTTONENABLED, ids::kCmdClear, 0));
  EXPECT_FALSE(::SendMessageW(toolBar_, TB_ISBUTTONENABLED, ids::kCmdCancel, 0));
  EXPECT_EQ(RectIn(toolBar_, hwnd_).bottom, 22);
  EXPECT_EQ(FontHeight(RowControl(ids::RowEdit, 1)), -11);
}

TEST_F(MainWindowTest, TheWindowFollowsTheMonitorsDensityAndComesBack) {
  // Scrolled to row 10 first: the same row stays in view across the change.
  ::SendMessageW(box_, WM_VSCROLL, SB_LINEDOWN, 0);
  ::SendMessageW(box_, WM_VSCROLL, SB_LINEDOWN, 0);
  ASSERT_EQ(ScrollPos(), 86);

  ChangeDpi(144);
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  EXPECT_EQ(client.right, 989);
  // 858 high as designed where the work area has room for it; on a 1024 x 768 screen the window
  // takes the work area's height and the scroll box takes the difference.
  const RECT work = WorkAreaOf(hwnd_), window = WindowRect(hwnd_);
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  EXPECT_EQ(client.bottom, std::min<int>(858, (work.bottom - work.top) - frameHeight));
  EXPECT_TRUE(InsideWorkArea(hwnd_)) << Placement(hwnd_);
  EXPECT_EQ(RectIn(box_, hwnd_).top, 33);
  EXPECT_EQ(RectIn(box_, hwnd_).bottom, client.bottom);
  EXPECT_EQ(ScrollPos(), 129);
  const RECT f1 = RectIn(RowControl(ids::RowFrame, 1), box_);
  const RECT f100 = RectIn(RowControl(ids::RowFrame, 100), box_);
  EXPECT_EQ(f1.top, 86 - 129);
  EXPECT_EQ(f100.top, 6471 - 129);
  EXPECT_EQ(f1.right - f1.left, 945);
  const RECT e = RectIn(RowControl(ids::RowEdit, 1), RowControl(ids::RowFrame, 1));
  EXPECT_EQ(e.left, 17);
  EXPECT_EQ(e.top, 24);
  EXPECT_EQ(e.right - e.left, 585);
  EXPECT_EQ(e.bottom - e.top, 32);
  const RECT h = RectIn(RowControl(ids::RowHotKey, 1), RowControl(ids::RowFrame, 1));
  EXPECT_EQ(h.left, 768);
  EXPECT_EQ(h.right - h.left, 158);
  const RECT l = RectIn(RowControl(ids::RowLabel, 1), RowControl(ids::RowFrame, 1));
  EXPECT_EQ(l.left, 620);
  EXPECT_LE(l.right, h.left);
  EXPECT_EQ(FontHeight(RowControl(ids::RowEdit, 1)), -17);
  EXPECT_EQ(FontHeight(RowControl(ids::RowLabel, 100)), -17);

  ChangeDpi(96);
  ::GetClientRect(hwnd_, &client);
  EXPECT_EQ(client.right, 659);
  EXPECT_EQ(client.bottom, 572);
  EXPECT_EQ(ScrollPos(), 86);
  EXPECT_EQ(RectIn(RowControl(ids::RowFrame, 100), box_).top, 4314 - 86);
  const RECT e96 = RectIn(RowControl(ids::RowEdit, 100), RowControl(ids::RowFrame, 100));
  EXPECT_EQ(e96.left, 11);
  EXPECT_EQ(e96.right - e96.left, 390);
  EXPECT_EQ(FontHeight(RowControl(ids::RowHotKey, 7)), -11);
}

// The shown window stays inside the work area when the task bar or the screen changes, and when
// it comes back from a minimize; its size stays the design's where that fits.
// A data folder that is not there (removed by a cleaner or another copy's uninstaller) cannot be
// watched: the watch starts once the folder is back, without a restart of the program.
TEST_F(MainWindowTest, TheWatchOfAMissingDataFolderStartsWhenTheFolderIsBack) {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"quilvex-watch-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  ::RemoveDirectoryW(folder.c_str());
  app_->Watch().Watch(win32::U16(folder));
  EXPECT_EQ(app_->Watch().WaitHandle(), nullptr);

  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const DWORD start = ::GetTickCount();
  while (!app_->Watch().WaitHandle() && ::GetTickCount() - start < 5000) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      ::DispatchMessageW(&msg);
    ::Sleep(20);
  }
  EXPECT_NE(app_->Watch().WaitHandle(), nullptr) << "the folder is back, and not watched";
  app_.reset();  // the watch lets go of the folder
  ::RemoveDirectoryW(folder.c_str());
}

TEST_F(MainWindowTest, TheShownWindowStaysInsideTheWorkArea) {
  app_->Controller().OpenSettings();
  const RECT work = WorkAreaOf(hwnd_), shown = WindowRect(hwnd_);
  EXPECT_TRUE(InsideWorkArea(hwnd_)) << Placement(hwnd_);
  auto moveHalfOff = [&] {
    ::SetWindowPos(hwnd_, nullptr, work.right - 100, work.bottom - 50, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_FALSE(InsideWorkArea(hwnd_)) << Placement(hwnd_);
  };
  moveHalfOff();
  ::SendMessageW(hwnd_, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_TRUE(InsideWorkArea(hwnd_)) << Placement(hwnd_);
  moveHalfOff();
  ::SendMessageW(hwnd_, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  EXPECT_TRUE(InsideWorkArea(hwnd_)) << Placement(hwnd_);
  moveHalfOff();
  ::ShowWindow(hwnd_, SW_MINIMIZE);  // hides it to the tray
  ASSERT_FALSE(::IsWindowVisible(hwnd_));
  app_->Controller().OpenSettings();
  EXPECT_TRUE(::IsWindowVisible(hwnd_));
  EXPECT_FALSE(::IsIconic(hwnd_));
  EXPECT_TRUE(InsideWorkArea(hwnd_)) << Placement(hwnd_);
  const RECT back = WindowRect(hwnd_);
  EXPECT_EQ(back.right - back.left, shown.right - shown.left);
  EXPECT_EQ(back.bottom - back.top, shown.bottom - shown.top);
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  EXPECT_EQ(client.right, 659);
  EXPECT_EQ(client.bottom, 572);
}

}  // namespace
}  // namespace quilvex
