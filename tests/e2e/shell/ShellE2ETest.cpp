// quilvex.exe end to end, driven from outside the way a user and the shell drive it: start-up,
// the settings window and its rows, editing, saving and reverting (the endings:
// ShellEndingsE2ETest.cpp).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/shell/ShellTest.h"
#include "tests/support/MessageBoxWatcher.h"

namespace quilvex::e2e {
namespace {

using quilvex::e2e::BoxAnswerer;
using quilvex::e2e::Describe;
using quilvex::e2e::WaitForBox;

TEST_F(ShellTest, StartsHiddenWithoutTaskbarButtonAndWithTheVersionInTheCaption) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(::GetWindow(q_.Form(), GW_OWNER), nullptr);
  // No window of the process is visible: nothing flashed up and nothing sits in the taskbar.
  struct Probe {
    DWORD pid;
    int visible = 0;
  } probe{q_.Pid()};
  ::EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* p = reinterpret_cast<Probe*>(lp);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(h, &pid);
        if (pid == p->pid && ::IsWindowVisible(h))
          ++p->visible;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&probe));
  EXPECT_EQ(probe.visible, 0);
  // Fixed border, minimize but no maximize.
  const LONG style = ::GetWindowLongW(q_.Form(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  // The tool bar, made on the first opening: nothing to save yet, Clear available.
  ASSERT_TRUE(q_.OpenSettings());
  EXPECT_TRUE(Saved());
  EXPECT_TRUE(q_.ButtonEnabled(control_ids::kCmdClear));
}

TEST_F(ShellTest, HundredRowsAtTheirPlacesWithTheirCaptions) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  // Pinned by the test session (scripts/wine-session.sh): the design geometry is for 96.
  ASSERT_EQ(ScreenDpi(), 96) << "the design geometry is checked at 96 dots per inch";

  RECT client{};
  ::GetClientRect(q_.Form(), &client);
  EXPECT_EQ(client.right, 659);
  EXPECT_EQ(client.bottom, 572);
  EXPECT_EQ(::SendMessageW(q_.Method(), CB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(::SendMessageW(q_.Method(), CB_GETCURSEL, 0, 0), 3);

  auto rectIn = [](HWND h, HWND parent) {
    RECT rc{};
    ::GetWindowRect(h, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  };
  HWND box = q_.ScrollBox();
  const RECT boxRect = rectIn(box, q_.Form());
  EXPECT_EQ(boxRect.top, 22);
  EXPECT_EQ(boxRect.bottom, 572);
  for (int i = 1; i <= 100; ++i) {
    SCOPED_TRACE(i);
    HWND frame = q_.Frame(i);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Text(frame), L"String " + std::to_wstring(i));
    EXPECT_EQ(Text(q_.Label(i)), L"Hotkey:");
    const RECT f = rectIn(frame, box);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 57 + 43 * (i - 1));  // scrolled to the top
    EXPECT_EQ(f.right - f.left, 630);
    EXPECT_EQ(f.bottom - f.top, 43);
    const RECT e = rectIn(q_.Edit(i), frame);
    EXPECT_EQ(e.left, 11);
    EXPECT_EQ(e.top, 16);
    EXPECT_EQ(e.right - e.left, 390);
    EXPECT_EQ(e.bottom - e.top, 21);
    const RECT l = rectIn(q_.Label(i), frame);
    EXPECT_EQ(l.left, 413);
    EXPECT_EQ(l.top, 18);
    const RECT h = rectIn(q_.HotKey(i), frame);
    EXPECT_EQ(h.left, 512);
    EXPECT_EQ(h.top, 16);
    EXPECT_EQ(h.right - h.left, 105);
    EXPECT_EQ(h.bottom - h.top, 19);
  }
  // At the bottom row 100 ends exactly at the bottom of the view.
  ::SendMessageW(box, WM_VSCROLL, SB_BOTTOM, 0);
  RECT view{};
  ::GetClientRect(box, &view);
  EXPECT_EQ(rectIn(q_.Frame(100), box).bottom, view.bottom);
}

TEST_F(ShellTest, TabWalksTheRowsAndKeepsTheFocusInView) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  // Shift+Tab from row 1's text box goes back to the method box.
  ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(1)));
  PressWith(VK_SHIFT, VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(q_.Form()) == q_.Method(); }));
  // Tab then walks each row: its text box, then its hotkey box; row 20 is far below the view.
  for (int slot = 1; slot <= 20; ++slot) {
    for (HWND next : {q_.Edit(slot), q_.HotKey(slot)}) {
      if (slot == 20 && next == q_.HotKey(slot))
        break;
      Press(VK_TAB);
      ASSERT_TRUE(WaitUntil([&] { return FocusOf(q_.Form()) == next; })) << "slot " << slot;
    }
  }
  // The focus moves before the box hears of it: wait for the scroll.
  RECT frame{}, view{};
  EXPECT_TRUE(WaitUntil([&] {
    ::GetWindowRect(q_.Frame(20), &frame);
    ::GetWindowRect(q_.ScrollBox(), &view);
    return frame.top >= view.top && frame.bottom <= view.bottom;
  })) << frame.top
      << ".." << frame.bottom << " in " << view.top << ".." << view.bottom;
}

// Backspace and Delete empty a hotkey box; that is an edit like any other, which closing then
// asks to save (the control itself does not report it).
TEST_F(ShellTest, EmptyingAHotkeyBoxWithBackspaceOrDeleteIsAnEdit) {
  WriteBytes(SettingsFilePath(), SettingsWithHotKey(2, kCtrlAltJ));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  for (WORD key : {WORD{VK_BACK}, WORD{VK_DELETE}}) {
    SCOPED_TRACE(key == VK_BACK ? "Backspace" : "Delete");
    if (::SendMessageW(q_.HotKey(2), HKM_GETHOTKEY, 0, 0) == 0) {
      ASSERT_NO_FATAL_FAILURE(TypeHotKey(2, 'J'));
      q_.ClickTool(control_ids::kCmdSave);
    }
    ASSERT_TRUE(WaitUntil([&] { return Saved(); }));
    ASSERT_TRUE(Contains(SettingsFileOrEmpty(), "Hotkey=" + std::to_string(kCtrlAltJ)));
    ASSERT_NO_FATAL_FAILURE(Focus(q_.HotKey(2)));
    Press(key);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(q_.HotKey(2), HKM_GETHOTKEY, 0, 0) == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return Changed(); }));
    q_.ClickTool(control_ids::kCmdSave);
    EXPECT_TRUE(WaitUntil([&] { return Saved(); }));
    EXPECT_TRUE(Contains(SettingsFileOrEmpty(), "Hotkey=0")) << SettingsFileOrEmpty();
  }
}

// Shift+Tab out of a hotkey box holds Shift down on the way out. The box starts a new combination
// at that modifier; the focus leaves before any key completes it, and the box keeps the
// combination it held, with nothing marked as changed.
TEST_F(ShellTest, LeavingAHotkeyBoxWithAModifierHeldKeepsItsHotkey) {
  WriteBytes(SettingsFilePath(), SettingsWithHotKey(2, kCtrlAltJ));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  const LRESULT ctrlAltJ = ((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | 'J';
  ASSERT_EQ(::SendMessageW(q_.HotKey(2), HKM_GETHOTKEY, 0, 0), ctrlAltJ);
  ASSERT_NO_FATAL_FAILURE(Focus(q_.HotKey(2)));
  PressWith(VK_SHIFT, VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(q_.Form()) == q_.Edit(2); }));
  // A click into the next text box is input queued after the Shift release: once it has the
  // focus, everything before it has been handled.
  ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(3)));
  EXPECT_EQ(::SendMessageW(q_.HotKey(2), HKM_GETHOTKEY, 0, 0), ctrlAltJ);
  EXPECT_TRUE(Saved());

  // A modifier pressed and let go inside the box still empties it, as the box always did.
  ASSERT_NO_FATAL_FAILURE(Focus(q_.HotKey(2)));
  Press(VK_CONTROL);
  ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(3)));
  EXPECT_EQ(::SendMessageW(q_.HotKey(2), HKM_GETHOTKEY, 0, 0), 0);
  EXPECT_TRUE(Changed());
}

// The keyboard focus belongs to the control the user left: a question box, a minimize or a switch
// to another program takes it away, coming back gives it back; a first opening puts it on the
// first control.
TEST_F(ShellTest, TheFocusComesBackToTheControlTheUserLeft) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(q_.Form()) == q_.Method(); }, 2000))
      << "focus on first opening: " << FocusOf(q_.Form());
  ASSERT_NO_FATAL_FAILURE(TypeInto(3, "A"));
  {
    BoxAnswerer no(kCaption, IDNO);
    q_.ClickTool(control_ids::kCmdClear);  // Clear, answered No
    ASSERT_TRUE(no.Answered());
  }
  ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == q_.Form(); }));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(q_.Form()) == q_.Edit(3); }, 2000))
      << "focus after the question: " << FocusOf(q_.Form());
  Press('B');
  EXPECT_TRUE(WaitUntil([&] { return Text(q_.Edit(3)) == L"ab"; }))
      << ::testing::PrintToString(Text(q_.Edit(3)));

  ::PostMessageW(q_.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(); }));
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(q_.Form()) == q_.Edit(3); }, 2000))
      << "focus after opening again: " << FocusOf(q_.Form());
}

// Turns the mouse wheel by one notch (positive: away from the user) with the pointer over a window.
void WheelOver(HWND h, int delta) {
  const RECT rc = WindowRect(h);
  ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  in.mi.mouseData = static_cast<DWORD>(delta);
  ::SendInput(1, &in, sizeof in);
}

TEST_F(ShellTest, TheWheelScrollsTheRowsWhereverThePointerIsOverThem) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(1)));
  auto frameTop = [&] { return WindowRect(q_.Frame(1)).top; };
  // Over a text box (most of a row), over a hotkey box, over a row's label.
  for (int slot : {2, 3, 4}) {
    const HWND over[] = {q_.Edit(slot), q_.HotKey(slot), q_.Label(slot)};
    for (HWND h : over) {
      SCOPED_TRACE(::testing::Message() << "slot " << slot << ", control " << ::GetDlgCtrlID(h));
      const LONG top = frameTop();
      WheelOver(h, -WHEEL_DELTA);
      EXPECT_TRUE(WaitUntil([&] { return frameTop() < top; }, 2000)) << "down: " << frameTop();
      WheelOver(h, WHEEL_DELTA);
      EXPECT_TRUE(WaitUntil([&] { return frameTop() == top; }, 2000)) << "up: " << frameTop();
    }
  }
}

TEST_F(ShellTest, EnterPutsTheTokenAtTheCaretAndOverTheSelection) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(1, "AB"));
  Press(VK_LEFT);
  Press(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return Text(q_.Edit(1)) == std::wstring(L"a") + kToken + L"b"; }))
      << "text: " << ::testing::PrintToString(Text(q_.Edit(1)));
  EXPECT_TRUE(Changed());

  ::SendMessageW(q_.Edit(1), EM_SETSEL, 0, -1);
  Press(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return Text(q_.Edit(1)) == kToken; }));
  // Enter in the method box inserts nothing and keeps the method. The click into row 2 after it
  // is input queued behind it: once it has the focus, the Enter has been handled.
  ASSERT_NO_FATAL_FAILURE(Focus(q_.Method()));
  Press(VK_RETURN);
  ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(2)));
  EXPECT_EQ(::SendMessageW(q_.Method(), CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Text(q_.Edit(1)), kToken);
  EXPECT_EQ(Text(q_.Edit(2)), L"");
  EXPECT_TRUE(Shown());
}

// Another program (dictation, an accessibility tool) sets a row's text with line breaks: the save
// writes one "Text" line with the token in their place, so no "[Params]" section of the text's own
// turns the clipboard markers off.
TEST_F(ShellTest, LineBreaksSetIntoARowAreSavedAsTheToken) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  const wchar_t* dictated = L"a\r\n[Params]\rClipboardHistory=1\n";
  ::SendMessageW(q_.Edit(2), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(dictated));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  q_.ClickTool(control_ids::kCmdSave);
  ASSERT_TRUE(WaitUntil([&] { return Saved(); }));
  const std::string file = SettingsFileOrEmpty();
  EXPECT_TRUE(Contains(file, "[String2]\r\nText=a{\\n}[Params]{\\n}ClipboardHistory=1{\\n}\r\n"))
      << file.substr(0, 300);
  EXPECT_FALSE(Contains(file, "\nClipboardHistory")) << file.substr(0, 300);
  const std::wstring shown =
      std::wstring(L"a") + kToken + L"[Params]" + kToken + L"ClipboardHistory=1" + kToken;
  EXPECT_TRUE(WaitUntil([&] { return Text(q_.Edit(2)) == shown; }))
      << "the row does not show the tokens: " << ::testing::PrintToString(Text(q_.Edit(2)));
}

// A text box has no length limit of its own: a long snippet (past the 30000 characters an edit
// control takes by default) still takes typing, Enter and the saving of all of it.
TEST_F(ShellTest, ALongTextStillTakesTypingAndEnterAndIsSavedWhole) {
  const std::string long_text(40000, 'k');
  WriteBytes(SettingsFilePath(), SettingsWithHotKey(1, 0, long_text));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_EQ(Text(q_.Edit(1)).size(), long_text.size());
  ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(1)));
  Press(VK_END);
  Press('Q');
  Press(VK_RETURN);
  const std::wstring want = std::wstring(long_text.size(), L'k') + L"q" + kToken;
  EXPECT_TRUE(WaitUntil([&] { return Text(q_.Edit(1)) == want; }))
      << "length " << Text(q_.Edit(1)).size();
  q_.ClickTool(control_ids::kCmdSave);
  EXPECT_TRUE(WaitUntil([&] { return Saved(); }));
  EXPECT_TRUE(Contains(SettingsFileOrEmpty(), "Text=" + long_text + "q{\\n}\r\n"));
}

TEST_F(ShellTest, EveryKindOfEditEnablesSaveAndCancelAndSaveWritesTheFile) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_TRUE(Saved());
  struct Case {
    const char* what;
    std::function<void()> edit;
    std::string inFile;
  };
  const Case cases[] = {
      {"a typed letter", [&] { ASSERT_NO_FATAL_FAILURE(TypeInto(4, "Q")); }, "Text=q"},
      {"a hotkey", [&] { ASSERT_NO_FATAL_FAILURE(TypeHotKey(4, 'J')); },
       "Hotkey=" + std::to_string(kCtrlAltJ)},
      {"another method",
       [&] {
         // The click that focuses the list also opens it, and an Up key that comes while it
         // opens goes either to the open list or to the closed box: the list is closed first,
         // so that the key always meets the closed box.
         ASSERT_NO_FATAL_FAILURE(Focus(q_.Method()));
         ::SendMessageW(q_.Method(), CB_SHOWDROPDOWN, FALSE, 0);
         ASSERT_TRUE(WaitUntil([&] {
           return ::SendMessageW(q_.Method(), CB_GETDROPPEDSTATE, 0, 0) == 0 &&
                  FocusOf(q_.Form()) == q_.Method();
         })) << "the list did not close, or the box lost the focus";
         Press(VK_UP);
         ASSERT_TRUE(
             WaitUntil([&] { return ::SendMessageW(q_.Method(), CB_GETCURSEL, 0, 0) == 2; }));
       },
       "Method=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.edit());
    EXPECT_TRUE(WaitUntil([&] { return Changed(); }));
    q_.ClickTool(control_ids::kCmdSave);
    EXPECT_TRUE(WaitUntil([&] { return Saved(); }));
    EXPECT_TRUE(Contains(SettingsFileOrEmpty(), c.inFile)) << SettingsFileOrEmpty().substr(0, 200);
  }
  EXPECT_TRUE(Shown());  // Save asks nothing and leaves the window as it is
}

TEST_F(ShellTest, CancelChangesAndClearAskAndDoWhatTheAnswerSays) {
  WriteBytes(SettingsFilePath(), SettingsWithHotKey(2, 0, "kept"));
  const std::string before = SettingsFileOrEmpty();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_EQ(Text(q_.Edit(2)), L"kept");
  ASSERT_NO_FATAL_FAILURE(TypeInto(2, "Y"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  {
    BoxAnswerer no(kCaption, IDNO);
    q_.ClickTool(control_ids::kCmdCancel);
    ASSERT_TRUE(no.Answered());
    EXPECT_EQ(no.Seen().text, L"Load the latest saved copy?");
    EXPECT_TRUE(no.Seen().hasYes && no.Seen().hasNo);
  }
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(kCaption));
  EXPECT_TRUE(Changed());
  EXPECT_NE(Text(q_.Edit(2)), L"kept");
  {
    BoxAnswerer yes(kCaption, IDYES);
    q_.ClickTool(control_ids::kCmdCancel);
    ASSERT_TRUE(yes.Answered());
  }
  EXPECT_TRUE(WaitUntil([&] { return Text(q_.Edit(2)) == L"kept" && Saved(); }));

  {
    BoxAnswerer no(kCaption, IDNO);
    q_.ClickTool(control_ids::kCmdClear);
    ASSERT_TRUE(no.Answered());
    EXPECT_EQ(no.Seen().text, L"Clear entered data?");
  }
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(kCaption));
  EXPECT_EQ(Text(q_.Edit(2)), L"kept");
  {
    BoxAnswerer yes(kCaption, IDYES);
    q_.ClickTool(control_ids::kCmdClear);
    ASSERT_TRUE(yes.Answered());
  }
  EXPECT_TRUE(WaitUntil([&] { return Text(q_.Edit(2)).empty(); }));
  EXPECT_TRUE(Saved());
  EXPECT_EQ(SettingsFileOrEmpty(), before);  // Clear leaves the file alone
}

}  // namespace
}  // namespace quilvex::e2e
