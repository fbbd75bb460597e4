// quilvex.exe on a small screen at a dense scaling (1024 x 768 at 144 dots per inch, where the
// design needs 858 client pixels and the work area has 740): the settings window lies inside the
// work area at every opening, and the last row can be scrolled into view with the mouse on the
// scroll bar. Run by dense-screen.sh in a Wine prefix of its own set to that density; with
// QUILVEX_SCREENSHOT set, the last test says "ready" and waits for a line on its input while the
// picture is taken.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/support/QuilvexDriver.h"
#include "ui/SettingsLayout.h"

namespace quilvex::e2e {
namespace {

// Physical pixels in every coordinate this process reads and sends.
const bool kDpiAware = ::SetProcessDPIAware() != FALSE;

int ExpectedDpi() {
  const char* v = std::getenv("QUILVEX_EXPECT_DPI");
  return v ? std::atoi(v) : 144;
}

// Wine's desktop shows its task bar while a tray icon is there, and takes it off the work area;
// but a Wine process reads the work area once and keeps it, and no window is told of the change
// (Windows announces it with WM_SETTINGCHANGE). So an icon of this process keeps the task bar
// standing from before the first look at the work area, here and in quilvex.exe, to the end.
class TaskBarKeeper {
 public:
  TaskBarKeeper() {
    window_ = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                nullptr);
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = window_;
    nid.uID = 1;
    nid.uFlags = NIF_ICON;
    nid.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    ::Shell_NotifyIconW(NIM_ADD, &nid);
    standing_ = WaitUntil(
        [] {
          HWND bar = ::FindWindowW(L"Shell_TrayWnd", nullptr);
          return bar && ::IsWindowVisible(bar);
        },
        20000);
    // Wine's desktop works the work area out when it takes stock of the display, which it does
    // at its start (before any bar) and on a change of display settings: a change to the mode
    // the display already has makes it take stock with the bar standing.
    if (standing_)
      ::ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr);
    // The desktop sets the work area after it shows the bar: wait until the bar is off it.
    workAreaSet_ =
        standing_ &&
        WaitUntil(
            [] {
              MONITORINFO m{};
              m.cbSize = sizeof m;
              ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &m);
              return m.rcWork.bottom < ::GetSystemMetrics(SM_CYSCREEN);
            },
            20000);
  }
  bool WorkAreaSet() const { return workAreaSet_; }
  bool Standing() const { return standing_; }

 private:
  HWND window_ = nullptr;
  bool standing_ = false;
  bool workAreaSet_ = false;
};

class DenseScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static TaskBarKeeper keeper;
    taskBar_ = keeper.Standing();
    workAreaSet_ = keeper.WorkAreaSet();
  }
  void SetUp() override {
    ASSERT_TRUE(kDpiAware);
    ASSERT_EQ(ScreenDpi(), ExpectedDpi()) << "the prefix is not set to the density under test";
    // What these tests exist for: a work area smaller than the screen (the task bar takes its
    // bottom), and too low for the window as designed.
    ASSERT_TRUE(taskBar_) << "Wine's task bar did not appear: the work area is the whole screen";
    ASSERT_TRUE(workAreaSet_) << "the task bar is not taken off the work area";
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    ASSERT_GT(layout::Client(dpi_).height, work.bottom - work.top)
        << "the work area is high enough for the design: nothing to fit";
    // A settings file is there, so no first-start balloon covers the scroll bar's down arrow at
    // the bottom of the screen.
    WriteBytes(SettingsFilePath(), "[Settings]\r\nMethod=3\r\n");
    ASSERT_TRUE(q_.StartAndWait());
    ASSERT_TRUE(q_.OpenSettings());
  }
  void CloseToTray() { ASSERT_TRUE(q_.CloseToTray()); }
  // How far the rows are scrolled: where row 1 stands against where it stands unscrolled.
  int ScrollPosition() {
    const RECT view = ClientOnScreen(q_.ScrollBox());
    return layout::RowFrame(1, dpi_).top - (WindowRect(q_.Frame(1)).top - view.top);
  }

  static inline bool taskBar_ = false;
  static inline bool workAreaSet_ = false;
  int dpi_ = ExpectedDpi();
  SettingsFileGuard guard_;
  Quilvex q_;
};

TEST_F(DenseScreenTest, TheWindowLiesInsideTheWorkAreaAtEveryOpening) {
  HWND form = q_.Form();
  const RECT work = WorkAreaOf(form);
  const RECT first = WindowRect(form);
  EXPECT_TRUE(InsideWorkArea(form)) << Placement(form);
  // Centred across; as tall as the work area where the design is taller, from its top.
  const int leftGap = first.left - work.left, rightGap = work.right - first.right;
  EXPECT_GE(rightGap - leftGap, 0);
  EXPECT_LE(rightGap - leftGap, 1);
  RECT client{};
  ::GetClientRect(form, &client);
  EXPECT_EQ(client.right, layout::Client(dpi_).width);  // the width fits: as designed
  EXPECT_EQ(first.top, work.top);
  EXPECT_EQ(first.bottom, work.bottom);
  // The scroll box ends at the bottom of the client area, with its scroll bar.
  const RECT box = WindowRect(q_.ScrollBox());
  EXPECT_EQ(box.bottom, ClientOnScreen(form).bottom);
  EXPECT_EQ(box.right, ClientOnScreen(form).right);

  // Closed to the tray and opened again: where it was.
  CloseToTray();
  ASSERT_TRUE(q_.OpenSettings());
  const RECT second = WindowRect(form);
  EXPECT_EQ(second.left, first.left);
  EXPECT_EQ(second.top, first.top);
  EXPECT_EQ(second.right, first.right);
  EXPECT_EQ(second.bottom, first.bottom);

  // Dragged half off the screen, closed and opened again: back inside, at the same size.
  ::SetWindowPos(form, nullptr, work.right - 200, work.bottom - 100, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return !InsideWorkArea(form); }));
  CloseToTray();
  ASSERT_TRUE(q_.OpenSettings());
  const RECT third = WindowRect(form);
  EXPECT_TRUE(InsideWorkArea(form)) << Placement(form);
  EXPECT_EQ(third.right, work.right);
  EXPECT_EQ(third.bottom, work.bottom);
  EXPECT_EQ(third.right - third.left, first.right - first.left);
  EXPECT_EQ(third.bottom - third.top, first.bottom - first.top);
}

TEST_F(DenseScreenTest, TheLastRowScrollsIntoViewWithTheScrollBar) {
  HWND box = q_.ScrollBox();
  const RECT work = WorkAreaOf(q_.Form());
  const RECT view = ClientOnScreen(box), outer = WindowRect(box);
  // The vertical scroll bar stands right of the view; its down arrow is its lowest square.
  const int barLeft = view.right, barRight = outer.right - (view.left - outer.left);
  const int arrow = barRight - barLeft;
  ASSERT_GT(arrow, 0);
  const int x = (barLeft + barRight) / 2;
  const int downArrowY = view.bottom - arrow / 2;
  ASSERT_LT(downArrowY, work.bottom) << "the down arrow is below the work area";
  ASSERT_EQ(ScrollPosition(), 0);

  // The window in front first: a click into an inactive window may go to the activation alone.
  ASSERT_TRUE(q_.Activate());
  ASSERT_EQ(ScrollPosition(), 0);
  // One click on the down arrow: one row down. The pointer rests on the arrow before the button
  // goes down, and the button goes up once the box has moved.
  MoveTo(x, downArrowY);
  ASSERT_TRUE(WaitUntil([&] {
    POINT p{};
    return ::GetCursorPos(&p) && p.x == x && p.y == downArrowY;
  }));
  ::Sleep(200);
  MouseAt(MOUSEEVENTF_LEFTDOWN, x, downArrowY);
  const bool moved = WaitUntil([&] { return ScrollPosition() != 0; }, 3000);
  MouseAt(MOUSEEVENTF_LEFTUP, x, downArrowY);
  ASSERT_TRUE(moved) << "the press on the down arrow did not scroll";
  ASSERT_TRUE(q_.Sync());
  EXPECT_EQ(ScrollPosition(), layout::ScrollLine(dpi_));
  // Held down on the down arrow, the rows scroll on to the end. (The rows move one after
  // another: the last one is watched.)
  const int end = layout::ContentHeight(dpi_) - (view.bottom - view.top);
  const int before = ScrollPosition();
  MouseAt(MOUSEEVENTF_LEFTDOWN, x, downArrowY);
  const bool started = WaitUntil([&] { return ScrollPosition() != before; }, 3000);
  const bool reached =
      started && WaitUntil([&] { return WindowRect(q_.Frame(100)).bottom <= view.bottom; }, 60000);
  MouseAt(MOUSEEVENTF_LEFTUP, x, downArrowY);
  ASSERT_TRUE(started) << "the held press on the down arrow did not scroll";
  EXPECT_TRUE(reached) << ScrollPosition() << " of " << end;
  // Row 100 stands complete at the bottom of the view, on the screen.
  const RECT last = WindowRect(q_.Frame(100));
  EXPECT_EQ(last.bottom, view.bottom);
  EXPECT_GE(last.top, view.top);
  EXPECT_LE(last.bottom, work.bottom);
  EXPECT_EQ(ScrollPosition(), end);
  const RECT lastEdit = WindowRect(q_.Edit(100)), lastHotKey = WindowRect(q_.HotKey(100));
  EXPECT_LE(lastEdit.bottom, view.bottom);
  EXPECT_LE(lastHotKey.right, view.right);

  if (std::getenv("QUILVEX_SCREENSHOT")) {
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
  }
}

}  // namespace
}  // namespace quilvex::e2e
