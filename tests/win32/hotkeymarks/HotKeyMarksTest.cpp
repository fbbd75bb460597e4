// The row marks on real Win32 controls, in-process: each outcome shows (or hides) its sign with
// the reason as its window text and its tooltip, a language change relabels, a density change
// moves and redraws, and a row made after it was told shows what it was told.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "ui/ControlIds.h"
#include "ui/HotKeyMarks_win.h"
#include "win32/CommonControls.h"
#include "win32/Handles.h"

namespace quilvex {
namespace {

// Evaluates to 0xC04A: 0x4000 for Ctrl, 0x8000 for Alt and 0x4A for J. Since it has modifiers, a
// registered outcome with it shows no sign, while a registered bare VK_F5 does.
constexpr ShortCut kCtrlAltJ = kShortCutCtrl | kShortCutAlt | 'J';
// Filled by position, so the order of the strings must follow the fields of HotKeyMarkTexts. The
// %d becomes the number of the other slot: outcome {kDuplicate, 1} reads "Same hotkey as String
// 1".
const HotKeyMarkTexts kEnglish{u"Used by another program", u"Same hotkey as String %d",
                               u"Takes this key from every program", u"Reserved by Windows",
                               u"Takes the character %s of the %s keyboard layout"};

// The zeroed buffer makes a window without text, or a null handle, read as an empty string.
std::wstring TextOf(HWND h) {
  wchar_t buf[256] = {};
  ::GetWindowTextW(h, buf, 256);
  return buf;
}

// Builds two group boxes as rows under one popup window, and leaves creating the marks to each
// test, because some tell a row its outcome before it exists.
struct RowMarks : ::testing::Test {
  void SetUp() override {
    // ICC_BAR_CLASSES registers the tooltip class, so this has to come before any mark needs its
    // tooltip.
    ASSERT_TRUE(win32::LoadCommonControls(ICC_BAR_CLASSES | ICC_STANDARD_CLASSES));
    // The top window and the frames are made visible because IsWindowVisible is true only if every
    // ancestor is visible too.
    top.Reset(::CreateWindowExW(0, L"STATIC", L"top", WS_POPUP | WS_VISIBLE, 10, 10, 700, 200,
                                nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(top);
    for (int slot : {1, 2}) {
      // Indexed by slot number, so entry 0 stays null; slot 2 sits at y = (2 - 1) * 43 = 43.
      frames[slot] =
          ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0,
                            (slot - 1) * 43, 630, 43, top.Get(), nullptr, nullptr, nullptr);
      ASSERT_NE(frames[slot], nullptr);
    }
    marks.SetTexts(kEnglish);
  }
  // Looks among the frame's direct children, and gives null while the row has no mark control.
  HWND Mark(int slot) { return ::GetDlgItem(frames[slot], control_ids::RowHotKeyMark(slot)); }
  // The text of the tooltip tool of a row's mark.
  std::wstring ToolTipText(int slot) {
    HWND tip = nullptr;
    // A tooltip is a top-level window, so it is searched for on the desktop and recognised by its
    // owner; tooltips of other windows are passed over.
    for (HWND h = ::FindWindowW(TOOLTIPS_CLASSW, nullptr); h;
         h = ::FindWindowExW(nullptr, h, TOOLTIPS_CLASSW, nullptr)) {
      if (::GetWindow(h, GW_OWNER) == top.Get())
        tip = h;
    }
    // A text no case expects, so a missing tooltip cannot pass for the empty text of a hidden
    // mark.
    if (!tip)
      return L"<no tooltip>";
    wchar_t buf[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tooltip finds a tool by the pair hwnd and uId, here the frame and the mark's own handle;
    // both must match what was registered.
    tool.hwnd = frames[slot];
    tool.uId = reinterpret_cast<UINT_PTR>(Mark(slot));
    tool.lpszText = buf;
    ::SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return buf;
  }
  COLORREF CentrePixel(int slot) {
    HWND mark = Mark(slot);
    ::RedrawWindow(mark, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT rc{};
    ::GetClientRect(mark, &rc);
    HDC dc = ::GetDC(mark);
    const COLORREF c = ::GetPixel(dc, rc.right / 2, rc.bottom / 2);
    ::ReleaseDC(mark, dc);
    return c;
  }

  // Members are destroyed in reverse order, so marks goes before the window that its controls live
  // in.
  win32::UniqueWindow top;
  HWND frames[3] = {};
  HotKeyMarks marks;
};

TEST_F(RowMarks, EachOutcomeShowsItsReasonAsTextAndTooltipOrNothing) {
  marks.Create(1, frames[1], HotKeyMarkRect(96), 96);
  EXPECT_EQ(Mark(1), nullptr) << "no control until the row has something to show";
  marks.Show(1, {HotKeyOutcome::kRegistered, 0}, kCtrlAltJ);
  EXPECT_EQ(Mark(1), nullptr);
  marks.Show(1, {HotKeyOutcome::kTaken, 0}, kCtrlAltJ);
  // Kept for the whole loop below: the cases expect this same control to be shown, hidden and
  // relabelled, not replaced.
  HWND mark = Mark(1);
  ASSERT_NE(mark, nullptr);
  struct Case {
    const char* what;
    SlotOutcome outcome;
    ShortCut code;
    bool visible;
    const wchar_t* text;
  };
  const Case cases[] = {
      {"held elsewhere", {HotKeyOutcome::kTaken, 0}, kCtrlAltJ, true, L"Used by another program"},
      {"works", {HotKeyOutcome::kRegistered, 0}, kCtrlAltJ, false, L""},
      {"same as row 1",
       {HotKeyOutcome::kDuplicate, 1},
       kCtrlAltJ,
       true,
       L"Same hotkey as String 1"},
      {"a plain key",
       {HotKeyOutcome::kRegistered, 0},
       VK_F5,
       true,
       L"Takes this key from every program"},
      {"cleared", {}, 0, false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    marks.Show(1, c.outcome, c.code);
    EXPECT_EQ(::IsWindowVisible(mark) != FALSE, c.visible);
    EXPECT_EQ(TextOf(mark), c.text);
    EXPECT_EQ(ToolTipText(1), c.text);
  }
}

TEST_F(RowMarks, ALanguageChangeRelabelsAndARowMadeLaterShowsWhatItWasTold) {
  marks.Show(2, {HotKeyOutcome::kDuplicate, 1}, kCtrlAltJ);  // told before its row exists
  marks.Create(1, frames[1], HotKeyMarkRect(96), 96);
  marks.Create(2, frames[2], HotKeyMarkRect(96), 96);
  EXPECT_TRUE(::IsWindowVisible(Mark(2)));
  EXPECT_EQ(TextOf(Mark(2)), L"Same hotkey as String 1");
  marks.SetTexts({u"Используется другой программой", u"Та же горячая клавиша, что и у строки %d",
                  u"Забирает эту клавишу у всех программ", u"Зарезервировано Windows",
                  u"Забирает символ %s раскладки клавиатуры «%s»"});
  EXPECT_EQ(TextOf(Mark(2)), L"Та же горячая клавиша, что и у строки 1");
  EXPECT_EQ(ToolTipText(2), L"Та же горячая клавиша, что и у строки 1");
  // Row 1 was never given an outcome, and new texts alone must not create its control.
  EXPECT_EQ(Mark(1), nullptr);
}

TEST_F(RowMarks, ADensityChangeMovesTheMarkAndItsSignIsDrawn) {
  marks.Create(1, frames[1], HotKeyMarkRect(96), 96);
  marks.Show(1, {HotKeyOutcome::kTaken, 0}, kCtrlAltJ);
  RECT rc{};
  ::GetWindowRect(Mark(1), &rc);
  ::MapWindowPoints(nullptr, frames[1], reinterpret_cast<POINT*>(&rc), 2);
  // The rectangle is now in the frame's client coordinates, the ones HotKeyMarkRect uses.
  EXPECT_EQ(rc.left, HotKeyMarkRect(96).left);
  EXPECT_EQ(rc.right - rc.left, HotKeyMarkRect(96).width);
  // The sign is drawn over the face colour: the warning icon's middle is not the face.
  EXPECT_NE(CentrePixel(1), ::GetSysColor(COLOR_BTNFACE));

  // 96 to 144 is a scale of 150%; the existing control must move without another Show.
  marks.Relayout(144, HotKeyMarkRect(144));
  ::GetWindowRect(Mark(1), &rc);
  ::MapWindowPoints(nullptr, frames[1], reinterpret_cast<POINT*>(&rc), 2);
  EXPECT_EQ(rc.left, HotKeyMarkRect(144).left);
  EXPECT_EQ(rc.top, HotKeyMarkRect(144).top);
  EXPECT_EQ(rc.right - rc.left, HotKeyMarkRect(144).width);
  EXPECT_NE(CentrePixel(1), ::GetSysColor(COLOR_BTNFACE));
}

}  // namespace
}  // namespace quilvex
