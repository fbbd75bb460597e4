// The window layer on real Win32: handle owners, the window procedure's error boundary, the
// message boxes and the scroll box.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/Error.h"
#include "tests/support/MessageBoxWatcher.h"
#include "win32/Handles.h"
#include "win32/MessageBox.h"
#include "win32/ScrollBox.h"
#include "win32/Window.h"

namespace quilvex {
namespace {

using e2e::BoxAnswerer;

// The raw handle values outlive their owners here, so the system itself can be asked whether each
// object still exists after a move, a reset or an assignment.
TEST(Handles, MoveTransfersOwnershipAndClosesOnce) {
  win32::UniqueKernelHandle a(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(a);
  HANDLE raw = a.Get();
  win32::UniqueKernelHandle b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(b.Get(), raw);
  DWORD flags = 0;
  // GetHandleInformation succeeds only for an open handle, so it serves as the probe: the move
  // must leave the handle open, and Reset must close it.
  EXPECT_TRUE(::GetHandleInformation(raw, &flags));
  b.Reset();
  EXPECT_FALSE(::GetHandleInformation(raw, &flags));  // closed by the owner

  win32::UniqueWindow w(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                          nullptr, nullptr));
  HWND hw = w.Get();
  ASSERT_TRUE(::IsWindow(hw));
  win32::UniqueWindow other;
  other = std::move(w);
  EXPECT_TRUE(::IsWindow(hw));
  // Assigning an empty owner must destroy the window held so far, not just forget it.
  other = win32::UniqueWindow();
  EXPECT_FALSE(::IsWindow(hw));
}

TEST(Handles, ReleaseGivesUpOwnership) {
  win32::UniqueMutex m(::CreateMutexW(nullptr, FALSE, nullptr));
  // Release hands the handle back still open, so closing it is now up to the test.
  HANDLE raw = m.Release();
  EXPECT_FALSE(m);
  DWORD flags = 0;
  EXPECT_TRUE(::GetHandleInformation(raw, &flags));
  ::CloseHandle(raw);
}

// A window whose handler throws on a private message.
class ThrowingWindow : public win32::Window {
 public:
  static constexpr UINT kThrow = WM_APP + 7;
  static constexpr UINT kStd = WM_APP + 8;
  void Create() {
    RegisterWindowClass(L"QuilvexTestThrowing", 0, nullptr);
    CreateWindowFor(0, L"QuilvexTestThrowing", L"t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  }
  int seen = 0;

 protected:
  // Everything but the two test messages goes to Default, including what the system sends while
  // the window is created and destroyed.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kThrow) {
      // Counted before the throw, so the test can tell that the handler ran exactly once.
      ++seen;
      // The text has no full stop; the box is expected to show it with one added, unlike the kStd
      // text, which already ends in one.
      throw Error(u"Cannot create file x");
    }
    if (message == kStd)
      throw std::runtime_error("plain failure.");
    return Default(message, wParam, lParam);
  }
};

TEST(Window, AnErrorInAHandlerIsShownByTheDefaultErrorDisplayAndTheWindowLivesOn) {
  ThrowingWindow w;
  w.Create();
  ASSERT_TRUE(::IsWindow(w.Handle()));
  {
    // The answerer has to exist before the message is sent: the box is modal, so SendMessageW
    // returns only once it has been answered.
    BoxAnswerer ok(L"TQ Quilvex", IDOK);
    EXPECT_EQ(::SendMessageW(w.Handle(), ThrowingWindow::kThrow, 0, 0), 0);
    ASSERT_TRUE(ok.Answered());
    EXPECT_EQ(ok.Seen().text, L"Cannot create file x.");
    EXPECT_TRUE(ok.Seen().errorIcon);
    EXPECT_FALSE(ok.Seen().hasYes);
  }
  EXPECT_EQ(w.seen, 1);
  EXPECT_TRUE(::IsWindow(w.Handle()));
  {
    BoxAnswerer ok(L"TQ Quilvex", IDOK);
    ::SendMessageW(w.Handle(), ThrowingWindow::kStd, 0, 0);
    ASSERT_TRUE(ok.Answered());
    EXPECT_EQ(ok.Seen().text, L"plain failure.");  // ends in ".": nothing appended
  }
}

TEST(Window, DestroyingTheObjectDestroysTheWindow) {
  // Declared outside the block so that the handle value is still at hand after the object is gone.
  HWND h = nullptr;
  {
    ThrowingWindow w;
    w.Create();
    h = w.Handle();
    ASSERT_TRUE(::IsWindow(h));
  }
  EXPECT_FALSE(::IsWindow(h));
}

TEST(MessageBoxes, QuestionIsTrueOnlyForYes) {
  {
    BoxAnswerer yes(L"Question title", IDYES);
    EXPECT_TRUE(win32::ShowQuestion(u"Save changes?", u"Question title"));
    ASSERT_TRUE(yes.Answered());
    EXPECT_EQ(yes.Seen().text, L"Save changes?");
    EXPECT_TRUE(yes.Seen().hasYes);
    EXPECT_TRUE(yes.Seen().hasNo);
  }
  {
    BoxAnswerer no(L"Question title", IDNO);
    EXPECT_FALSE(win32::ShowQuestion(u"Save changes?", u"Question title"));
    EXPECT_TRUE(no.Answered());
  }
}

TEST(MessageBoxes, InformationHasOneOkAndTheTitleGiven) {
  BoxAnswerer ok(L"Info title", IDOK);
  win32::ShowInformation(u"About text", u"Info title");
  ASSERT_TRUE(ok.Answered());
  EXPECT_EQ(ok.Seen().text, L"About text");
  EXPECT_FALSE(ok.Seen().hasYes);
  EXPECT_FALSE(ok.Seen().errorIcon);
}

// A scroll box in a host window with tall content and a few children.
class ScrollBoxTest : public ::testing::Test {
 protected:
  // Child i sits at i * 100 and is 30 high, so the last one spans 900..930 within a content height
  // of 1000, far more than the 200 high box can show.
  void SetUp() override {
    host_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    box_.Create(host_, 5, RECT{0, 0, 300, 200});
    for (int i = 0; i < 10; ++i) {
      children_[i] = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0,
                                       i * 100, 200, 30, box_.Handle(), nullptr, nullptr, nullptr);
    }
    box_.SetLineStep(43);
    box_.SetContentHeight(1000);
  }
  void TearDown() override { ::DestroyWindow(host_); }
  // Gives the child's top relative to the box's client area, negative once scrolled above it. The
  // rectangle is mapped as two points, from the screen (null window) to the box.
  int TopOf(HWND h) {
    RECT rc{};
    ::GetWindowRect(h, &rc);
    ::MapWindowPoints(nullptr, box_.Handle(), reinterpret_cast<POINT*>(&rc), 2);
    return rc.top;
  }
  HWND host_ = nullptr;
  win32::ScrollBox box_;
  HWND children_[10] = {};
};

TEST_F(ScrollBoxTest, ScrollBarAndWheelMoveTheChildrenTogether) {
  const int view = box_.ViewHeight();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(::GetScrollInfo(box_.Handle(), SB_VERT, &si));
  // The range is inclusive, 0..999 for 1000 pixels. With a page of one view, the furthest position
  // is 999 - view + 1 = 1000 - view.
  EXPECT_EQ(si.nMax, 999);
  EXPECT_EQ(static_cast<int>(si.nPage), view);

  ::SendMessageW(box_.Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(box_.Position(), 43);
  EXPECT_EQ(TopOf(children_[1]), 100 - 43);

  ::SendMessageW(box_.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  // A negative delta scrolls down. The distance is left open; what counts is that the children
  // moved by the same amount as the position.
  EXPECT_GT(box_.Position(), 43);
  const int afterWheel = box_.Position();
  EXPECT_EQ(TopOf(children_[2]), 200 - afterWheel);

  ::SendMessageW(box_.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  // With a view of 196 the position is 804, and the last child's top lies at 900 - 804 = 96.
  EXPECT_EQ(box_.Position(), 1000 - view);
  EXPECT_EQ(TopOf(children_[9]), 900 - (1000 - view));
  ::SendMessageW(box_.Handle(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(box_.Position(), 0);
  EXPECT_EQ(TopOf(children_[0]), 0);
}

TEST_F(ScrollBoxTest, ShowControlBringsAChildIntoView) {
  box_.ShowControl(children_[5]);  // at 500..530, view ~196 high
  const int view = box_.ViewHeight();
  // A child below the view is scrolled just far enough for its bottom edge to meet the view's:
  // with a view of 196, position 530 - 196 = 334 puts it at 166..196.
  EXPECT_EQ(box_.Position(), 530 - view);
  EXPECT_EQ(TopOf(children_[5]) + 30, view);
  box_.ShowControl(children_[1]);  // above: its top to the view's top
  EXPECT_EQ(box_.Position(), 100);
  EXPECT_EQ(TopOf(children_[1]), 0);
}

}  // namespace
}  // namespace quilvex
