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

#include "tests/e2e/shell/Driver.h"
#include "ui/FormLayout.h"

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
    ::Sleep(500);  // the desktop sets the work area right after it shows the bar
  }
  bool Standing() const { return standing_; }

 private:
  HWND window_ = nullptr;
  bool standing_ = false;
};

class DenseScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static TaskBarKeeper keeper;
    if (!keeper.Standing())
      std::cout << "no task bar: the work area is the whole screen" << std::endl;
  }
  void SetUp() override {
    ASSERT_TRUE(kDpiAware);
    ASSERT_EQ(ScreenDpi(), ExpectedDpi()) << "the prefix is not set to the density under test";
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
  const int designHeight = layout::Client(dpi_).height;
  if (designHeight + (first.bottom - first.top) - client.bottom > work.bottom - work.top) {
    EXPECT_EQ(first.top, work.top);
    EXPECT_EQ(first.bottom, work.bottom);
  } else {
    EXPECT_EQ(client.bottom, designHeight);
  }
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

  // A click on the empty end of the tool bar first: Wine sometimes takes the first click into an
  // inactive window for the activation only.
  const RECT client = ClientOnScreen(q_.Form());
  for (int attempt = 0; attempt < 4 && ::GetForegroundWindow() != q_.Form(); ++attempt) {
    ClickPoint(client.right - arrow, client.top + arrow / 2);
    WaitUntil([&] { return ::GetForegroundWindow() == q_.Form(); }, 1500);
  }
  ASSERT_EQ(::GetForegroundWindow(), q_.Form());
  ASSERT_EQ(ScrollPosition(), 0);
  // One click on the down arrow: one row down. The button goes up once the box has moved (Wine's
  // scroll bar can miss a press and release that arrive together); a click that went astray is
  // repeated.
  for (int attempt = 0; attempt < 3 && ScrollPosition() == 0; ++attempt) {
    MoveTo(x, downArrowY);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    WaitUntil([&] { return ScrollPosition() != 0; }, 3000);
    MouseButton(MOUSEEVENTF_LEFTUP);
  }
  EXPECT_EQ(ScrollPosition(), layout::ScrollLine(dpi_));
  // Held down on the down arrow, the rows scroll on to the end. (The rows move one after
  // another: the last one is watched.)
  const int end = layout::ContentHeight(dpi_) - (view.bottom - view.top);
  bool reached = false;
  for (int attempt = 0; attempt < 3 && !reached; ++attempt) {
    const int before = ScrollPosition();
    MoveTo(x, downArrowY);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    if (WaitUntil([&] { return ScrollPosition() != before; }, 3000))
      reached = WaitUntil([&] { return WindowRect(q_.Frame(100)).bottom <= view.bottom; }, 60000);
    MouseButton(MOUSEEVENTF_LEFTUP);
  }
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
