// quilvex.exe end to end, driven from outside the way a user and the shell drive it: start-up,
// the settings window and its rows, editing, saving, reverting, closing and the single copy.
#include <gtest/gtest.h>

#include <string>

#include "base/ExternalNames.h"
#include "tests/e2e/shell/Driver.h"
#include "tests/win32/shell/BoxWatcher.h"

namespace quilvex::e2e {
namespace {

using quilvex::testing::BoxAnswerer;
using quilvex::testing::Describe;
using quilvex::testing::WaitForBox;

constexpr wchar_t kCaption[] = L"TQ Quilvex 1.0.3.6";
constexpr wchar_t kToken[] = L"{\\n}";
// Ctrl+Alt+J as a shortcut code (0x4000 Ctrl, 0x8000 Alt, virtual key 'J').
constexpr int kCtrlAltJ = 0x4000 | 0x8000 | 'J';

std::string SettingsWithHotKey(int slot, int code, const std::string& text = "x") {
  return "\xEF\xBB\xBF[Settings]\r\nMethod=3\r\n\r\n[String" + std::to_string(slot) +
         "]\r\nText=" + text + "\r\nHotkey=" + std::to_string(code) + "\r\n\r\n";
}

class ShellTest : public ::testing::Test {
 protected:
  void Start() {
    ASSERT_TRUE(q_.StartAndWait());
    ASSERT_EQ(Text(q_.Form()), kCaption);
  }
  void OpenSettings() { ASSERT_TRUE(q_.OpenSettings()); }
  // Clicks into a control and waits until it has the focus.
  void Focus(HWND control) { ASSERT_TRUE(q_.Focus(control)) << "focus did not reach the control"; }
  void TypeInto(int slot, const char* letters) {
    ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(slot)));
    for (const char* p = letters; *p; ++p)
      Press(static_cast<WORD>(*p));
    ASSERT_TRUE(WaitUntil([&] {
      return Text(q_.Edit(slot)).size() >= std::string(letters).size();
    })) << "the typing did not arrive";
  }
  // Types Ctrl+Alt+key into a slot's hotkey box and waits until the box holds all of it (the
  // box reports every step, the modifiers alone included).
  void TypeHotKey(int slot, WORD vk, WORD second = VK_MENU) {
    ASSERT_NO_FATAL_FAILURE(Focus(q_.HotKey(slot)));
    PressWith({VK_CONTROL, second}, vk);
    const LRESULT want =
        ((HOTKEYF_CONTROL | (second == VK_MENU ? HOTKEYF_ALT : HOTKEYF_SHIFT)) << 8) | vk;
    ASSERT_TRUE(
        WaitUntil([&] { return ::SendMessageW(q_.HotKey(slot), HKM_GETHOTKEY, 0, 0) == want; }));
    // The box also reports the releases of Ctrl and Alt. A click into the row's text box is
    // input queued after them: once it has moved the focus, the releases have been handled.
    ASSERT_NO_FATAL_FAILURE(Focus(q_.Edit(slot)));
  }
  void CloseWithChanges(int answer);
  // The box with this title is gone, and a message sent to the window comes back: the handler
  // that showed the box has returned, and has done what the answer asked for.
  void AnswerHandled(const wchar_t* title) {
    ASSERT_TRUE(WaitUntil([&] { return ::FindWindowW(L"#32770", title) == nullptr; }));
    ASSERT_TRUE(q_.Sync());
  }
  void CloseWindow() { ::PostMessageW(q_.Form(), WM_SYSCOMMAND, SC_CLOSE, 0); }
  bool Shown() { return ::IsWindowVisible(q_.Form()) != FALSE; }
  bool Changed() { return q_.SaveEnabled() && q_.CancelEnabled(); }
  bool Saved() { return !q_.SaveEnabled() && !q_.CancelEnabled(); }

  SettingsFileGuard guard_;
  Quilvex q_;
};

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
  EXPECT_TRUE(q_.ButtonEnabled(form_ids::kCmdClear));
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
  EXPECT_EQ(::SendMessageW(q_.Method(), CB_GETCOUNT, 0, 0), 4);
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
      q_.ClickTool(form_ids::kCmdSave);
    }
    ASSERT_TRUE(WaitUntil([&] { return Saved(); }));
    ASSERT_TRUE(Contains(SettingsFileOrEmpty(), "Hotkey=" + std::to_string(kCtrlAltJ)));
    ASSERT_NO_FATAL_FAILURE(Focus(q_.HotKey(2)));
    Press(key);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageW(q_.HotKey(2), HKM_GETHOTKEY, 0, 0) == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return Changed(); }));
    q_.ClickTool(form_ids::kCmdSave);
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
    q_.ClickTool(form_ids::kCmdClear);  // Clear, answered No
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
  q_.ClickTool(form_ids::kCmdSave);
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
         ASSERT_NO_FATAL_FAILURE(Focus(q_.Method()));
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
    q_.ClickTool(form_ids::kCmdSave);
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
    q_.ClickTool(form_ids::kCmdCancel);
    ASSERT_TRUE(no.Answered());
    EXPECT_EQ(no.Seen().text, L"Load the latest saved copy?");
    EXPECT_TRUE(no.Seen().hasYes && no.Seen().hasNo);
  }
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(kCaption));
  EXPECT_TRUE(Changed());
  EXPECT_NE(Text(q_.Edit(2)), L"kept");
  {
    BoxAnswerer yes(kCaption, IDYES);
    q_.ClickTool(form_ids::kCmdCancel);
    ASSERT_TRUE(yes.Answered());
  }
  EXPECT_TRUE(WaitUntil([&] { return Text(q_.Edit(2)) == L"kept" && Saved(); }));

  {
    BoxAnswerer no(kCaption, IDNO);
    q_.ClickTool(form_ids::kCmdClear);
    ASSERT_TRUE(no.Answered());
    EXPECT_EQ(no.Seen().text, L"Clear entered data?");
  }
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(kCaption));
  EXPECT_EQ(Text(q_.Edit(2)), L"kept");
  {
    BoxAnswerer yes(kCaption, IDYES);
    q_.ClickTool(form_ids::kCmdClear);
    ASSERT_TRUE(yes.Answered());
  }
  EXPECT_TRUE(WaitUntil([&] { return Text(q_.Edit(2)).empty(); }));
  EXPECT_TRUE(Saved());
  EXPECT_EQ(SettingsFileOrEmpty(), before);  // Clear leaves the file alone
}

// Edits slot 3 (a letter and Ctrl+Alt+J), closes the window and answers the question.
void ShellTest::CloseWithChanges(int answer) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(3, "Z"));
  ASSERT_NO_FATAL_FAILURE(TypeHotKey(3, 'J'));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  ASSERT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));  // released while the window is open
  BoxAnswerer box(kCaption, answer);
  CloseWindow();
  ASSERT_TRUE(box.Answered());
  EXPECT_EQ(box.Seen().text, L"Save changes?");
  EXPECT_TRUE(WaitUntil([&] { return !Shown(); }));
  EXPECT_TRUE(q_.Running());
  EXPECT_TRUE(Saved());
}

TEST_F(ShellTest, ClosingWithChangesAndYesSavesHidesAndRegistersTheHotkeys) {
  ASSERT_NO_FATAL_FAILURE(CloseWithChanges(IDYES));
  EXPECT_TRUE(Contains(SettingsFileOrEmpty(), "Text=z"));
  EXPECT_TRUE(WaitUntil([&] { return !HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'); }))
      << "the saved hotkey is registered after closing";
}

TEST_F(ShellTest, ClosingWithChangesAndNoRevertsToTheFile) {
  ASSERT_NO_FATAL_FAILURE(CloseWithChanges(IDNO));
  EXPECT_FALSE(ReadBytes(SettingsFilePath()).has_value());
  EXPECT_TRUE(Text(q_.Edit(3)).empty());
  EXPECT_EQ(::SendMessageW(q_.HotKey(3), HKM_GETHOTKEY, 0, 0), 0);
  EXPECT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));
}

TEST_F(ShellTest, ClosingInTheSavedStateAsksNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  CloseWindow();
  EXPECT_TRUE(WaitUntil([&] { return !Shown(); }));
  EXPECT_EQ(WaitForBox(kCaption, 300), nullptr);
  EXPECT_TRUE(q_.Running());
}

TEST_F(ShellTest, ASaveThatFailsWhileClosingKeepsTheWindowOpenWithTheMessage) {
  // A folder where the settings file should be: it cannot be written.
  ::CreateDirectoryW(SettingsFolder().c_str(), nullptr);
  ASSERT_TRUE(::CreateDirectoryW(SettingsFilePath().c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(1, "W"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  BoxAnswerer error(L"TQ Quilvex", IDOK, 8000);
  {
    BoxAnswerer yes(kCaption, IDYES);
    CloseWindow();
    ASSERT_TRUE(yes.Answered());
  }
  ASSERT_TRUE(error.Answered());
  EXPECT_TRUE(error.Seen().anyIcon);  // the error icon: checked in-process by shell_win32
  EXPECT_EQ(error.Seen().text, CannotCreateSettings(ERROR_ACCESS_DENIED));
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(L"TQ Quilvex"));
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Changed());
  EXPECT_EQ(Text(q_.Edit(1)), L"w");
}

TEST_F(ShellTest, MinimizingHidesWithoutAQuestionAndLeavesTheHotkeysReleased) {
  WriteBytes(SettingsFilePath(), SettingsWithHotKey(1, kCtrlAltJ));
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(WaitUntil([&] { return !HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'); }))
      << "the stored hotkey is live after start-up";
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  EXPECT_TRUE(WaitUntil([&] { return HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'); }));
  ASSERT_NO_FATAL_FAILURE(TypeInto(5, "M"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  const RECT before = WindowRect(q_.Form());
  ::PostMessageW(q_.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(WaitUntil([&] { return !Shown(); }));
  EXPECT_EQ(WaitForBox(kCaption, 300), nullptr);  // no question
  EXPECT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));
  EXPECT_TRUE(Changed());  // the edit is still unsaved
  // Opened again it comes back where it was, restored.
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  EXPECT_FALSE(::IsIconic(q_.Form()));
  const RECT after = WindowRect(q_.Form());
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
}

TEST_F(ShellTest, AnUnreadableSettingsFileAtStartShowsItsMessageAndRegistersNoHotkey) {
  // Valid INI but not UTF-8: the whole file is refused.
  WriteBytes(SettingsFilePath(), SettingsWithHotKey(1, kCtrlAltJ, "\xFF\xFE bad"));
  BoxAnswerer error(L"TQ Quilvex", IDOK, 10000);
  ASSERT_TRUE(q_.Start());
  ASSERT_TRUE(error.Answered());
  EXPECT_TRUE(error.Seen().anyIcon);  // the error icon: checked in-process by shell_win32
  EXPECT_EQ(error.Seen().text,
            L"No mapping for the Unicode character exists in the target multi-byte code page.");
  ASSERT_TRUE(WaitUntil([&] { return q_.FindForm() != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(L"TQ Quilvex"));
  EXPECT_TRUE(q_.Running());
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));
}

TEST_F(ShellTest, ASecondCopySaysSoAndEndsWithZeroWhileTheFirstRunsOn) {
  ASSERT_NO_FATAL_FAILURE(Start());
  HWND first = q_.Form();
  Quilvex second;
  ASSERT_TRUE(second.Start());
  HWND box = WaitForBox(L"Error", 10000);
  ASSERT_NE(box, nullptr);
  const auto seen = Describe(box);
  EXPECT_EQ(seen.text, L"Another copy of this program is already running.");
  EXPECT_FALSE(seen.hasYes);
  // The error icon, as the box shows it once painted; and not the warning or information icon,
  // which the comparison must tell apart from it.
  EXPECT_TRUE(WaitUntil([&] { return quilvex::testing::ShowsSystemIcon(box, IDI_HAND); }))
      << "the box does not show the error icon";
  EXPECT_FALSE(quilvex::testing::ShowsSystemIcon(box, IDI_EXCLAMATION));
  EXPECT_FALSE(quilvex::testing::ShowsSystemIcon(box, IDI_ASTERISK));
  quilvex::testing::Press(box, IDOK);
  const auto code = second.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(q_.Running());
  EXPECT_TRUE(::IsWindow(first));
  EXPECT_EQ(::FindWindowExW(nullptr, first, quilvex::external::kMainWindowClass, nullptr),
            nullptr);                                       // one main window
  EXPECT_FALSE(ReadBytes(SettingsFilePath()).has_value());  // nothing written
}

// The tray menu's commands, as the menu reports them to the window.
void Command(HWND form, UINT id) {
  ::PostMessageW(form, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}
constexpr UINT kCmdExit = external::kExitCommand;  // what the installer posts too

TEST_F(ShellTest, ChoosingALanguageRelabelsKeepsTheEditStateAndStoresTheChoice) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(1, "L"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  // The first item after English is a language file beside the executable.
  Command(q_.Form(), form_ids::kFirstLanguageCommand + 1);
  ASSERT_TRUE(WaitUntil([&] { return Text(q_.Frame(1)) != L"String 1"; }));
  const std::wstring translated = Text(q_.Frame(100));
  EXPECT_NE(translated, L"String 100");
  EXPECT_EQ(translated.substr(translated.size() - 4), L" 100");
  EXPECT_NE(Text(q_.Label(1)), L"Hotkey:");
  EXPECT_NE(Text(q_.GroupBox1()), L"The method of inserting text:");
  EXPECT_EQ(::SendMessageW(q_.Method(), CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(::SendMessageW(q_.Method(), CB_GETCURSEL, 0, 0), 3);  // the selection survives
  EXPECT_TRUE(Changed());                                         // the edit is still unsaved
  EXPECT_TRUE(WaitUntil([&] { return Contains(SettingsFileOrEmpty(), "LanguageID="); }));
  EXPECT_FALSE(Contains(SettingsFileOrEmpty(), "LanguageID=1033"));
  EXPECT_FALSE(Contains(SettingsFileOrEmpty(), "Text=l"));  // only the language is written

  Command(q_.Form(), form_ids::kFirstLanguageCommand);  // English
  ASSERT_TRUE(WaitUntil([&] { return Text(q_.Frame(1)) == L"String 1"; }));
  EXPECT_EQ(Text(q_.Label(100)), L"Hotkey:");
  EXPECT_EQ(Text(q_.Form()), L"TQ Quilvex");  // the built-in caption, without the version
  EXPECT_TRUE(WaitUntil([&] { return Contains(SettingsFileOrEmpty(), "LanguageID=1033"); }));
}

TEST_F(ShellTest, ExitInTheSavedStateEndsTheProgramWithoutAQuestion) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Command(q_.Form(), kCmdExit);
  const auto code = q_.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  EXPECT_FALSE(ReadBytes(SettingsFilePath()).has_value());
}

TEST_F(ShellTest, ExitWithUnsavedChangesAsksFirstEvenWhileTheWindowIsHidden) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(6, "E"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  ::PostMessageW(q_.Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(); }));
  BoxAnswerer yes(kCaption, IDYES);
  Command(q_.Form(), kCmdExit);
  ASSERT_TRUE(yes.Answered());
  EXPECT_EQ(yes.Seen().text, L"Save changes?");
  const auto code = q_.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(Contains(SettingsFileOrEmpty(), "Text=e"));
}

TEST_F(ShellTest, TheEndOfTheSessionIsAgreedToAndEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(Start());
  DWORD_PTR result = 0;
  ASSERT_TRUE(
      ::SendMessageTimeoutW(q_.Form(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 5000, &result));
  EXPECT_EQ(result, 1u);
  // Agreeing ends nothing yet; the notice that the session ends does.
  ASSERT_TRUE(q_.Sync());
  EXPECT_TRUE(q_.Running());
  ::SendMessageTimeoutW(q_.Form(), WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 5000, &result);
  const auto code = q_.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
}

TEST_F(ShellTest, AFailedSaveAtExitKeepsTheProgramRunningAndTheNextCloseEndsIt) {
  ::CreateDirectoryW(SettingsFolder().c_str(), nullptr);
  ASSERT_TRUE(::CreateDirectoryW(SettingsFilePath().c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(TypeInto(1, "F"));
  ASSERT_TRUE(WaitUntil([&] { return Changed(); }));
  {
    BoxAnswerer error(L"TQ Quilvex", IDOK, 8000);
    BoxAnswerer yes(kCaption, IDYES);
    Command(q_.Form(), kCmdExit);
    ASSERT_TRUE(yes.Answered());
    ASSERT_TRUE(error.Answered());
    EXPECT_EQ(error.Seen().text, CannotCreateSettings(ERROR_ACCESS_DENIED));
  }
  ASSERT_NO_FATAL_FAILURE(AnswerHandled(L"TQ Quilvex"));
  EXPECT_TRUE(q_.Running());
  EXPECT_TRUE(Shown());
  // Exit stays requested: closing the window now ends the program, after the question.
  BoxAnswerer no(kCaption, IDNO);
  CloseWindow();
  ASSERT_TRUE(no.Answered());
  const auto code = q_.WaitExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0u);
}

}  // namespace
}  // namespace quilvex::e2e
