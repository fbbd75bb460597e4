// The main window in this process, run through the things a user repeats for hours: opening and
// closing the settings window (with and without edits, answering Yes and No), switching the
// interface language, the tray menu, the About box, a change of the monitor's density and hotkey
// presses. None of them may leave GDI or USER objects behind: the counts after many rounds stay
// within a small bound of the counts after the first round. And what a user can do while a question
// box waits for an answer: the boxes have no owner, so the window and the tray menu stay usable and
// their handlers run nested inside the one that waits.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/MessageBoxWatcher.h"
#include "app/Application_win.h"
#include "ui/MainWindow_win.h"
#include "ui/ControlIds.h"
#include "ui/TrayMenu_win.h"
#include "win32/HotKeyBox.h"

namespace quilvex {
namespace {

namespace ids = control_ids;
using e2e::BoxAnswerer;

// What this process holds. The system's own counters (GetGuiResources, GetProcessHandleCount)
// read 0 under Wine, so the handle tables are walked: a handle value whose high word is 0 names
// the live object in that slot, whatever its generation. Only calls that answer from this
// process's own tables are made for each value: GetObjectType, IsMenu and GetIconInfo refuse a
// value of another type or of no object at once, while IsWindow asks the window server about
// every value it does not know (a round trip each under Wine, most of the walk's time). Windows
// are counted by enumerating this thread's.
struct Counts {
  int gdi = 0;
  int menus = 0;
  int icons = 0;
  int windows = 0;
  std::size_t privateBytes = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM lp) {
  ++*reinterpret_cast<int*>(lp);
  return TRUE;
}

BOOL CALLBACK CountTop(HWND h, LPARAM lp) {
  ++*reinterpret_cast<int*>(lp);
  ::EnumChildWindows(h, &CountChild, lp);
  return TRUE;
}

Counts Measure() {
  Counts c;
  for (ULONG_PTR i = 1; i < 0x10000; ++i) {
    HANDLE h = reinterpret_cast<HANDLE>(i);
    if (::GetObjectType(h) != 0)
      ++c.gdi;
  }
  for (ULONG_PTR i = 1; i < 0x10000; ++i) {
    HANDLE h = reinterpret_cast<HANDLE>(i);
    if (::IsMenu(static_cast<HMENU>(h))) {
      ++c.menus;
      continue;
    }
    ICONINFO info{};
    if (::GetIconInfo(static_cast<HICON>(h), &info)) {
      ++c.icons;
      if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
      if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    }
  }
  ::EnumThreadWindows(::GetCurrentThreadId(), &CountTop, reinterpret_cast<LPARAM>(&c.windows));
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  if (::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc))
    c.privateBytes = pmc.PagefileUsage;
  return c;
}

std::string Describe(const Counts& c) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "gdi %d, menus %d, icons %d, windows %d, private %zu KB", c.gdi,
                c.menus, c.icons, c.windows, c.privateBytes / 1024);
  return buf;
}

// Lets the window's thread handle what is queued for it.
void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::Quilvex::ReleaseHotKeyAtoms();
    app_ = std::make_unique<Application>();
    app_->Start();
    hwnd_ = app_->Window().Handle();
    title_ = e2e::Text(hwnd_);
  }
  void TearDown() override {
    app_.reset();
    e2e::Quilvex::ReleaseHotKeyAtoms();
  }

  // Runs `warmUp` rounds first (the system's caches fill on first use: message box icons, DCs),
  // then `rounds` more, and checks that no count has grown by more than `bound` objects across
  // them: a leak of one object per round shows as `rounds` objects, one every other round as
  // half of them, so `rounds` is more than twice the bound. A count that reads 0 would pass any
  // comparison: every count must have seen the window's objects first. The private bytes may
  // grow by at most kPrivateBytesBound (the heap grows in steps; a leak of a few kilobytes per
  // round shows over the rounds).
  static constexpr std::size_t kPrivateBytesBound = 2u << 20;
  void ExpectNoGrowth(const char* what, int rounds, const std::function<void()>& round,
                      int warmUp = 1, int bound = 6) {
    ASSERT_GT(rounds, 2 * bound) << what << ": too few rounds to see a leak every other round";
    // A round that failed an assertion has said why: the rounds stop there.
    for (int i = 0; i < warmUp; ++i) {
      round();
      Pump();
      if (HasFatalFailure())
        return;
    }
    const auto countStart = std::chrono::steady_clock::now();
    const Counts before = Measure();
    const double countMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - countStart)
            .count();
    for (int i = 0; i < rounds; ++i) {
      round();
      Pump();
      if (HasFatalFailure())
        return;
    }
    const Counts after = Measure();
    std::printf("%s, %d rounds: before %s; after %s; one count %.0f ms\n", what, rounds,
                Describe(before).c_str(), Describe(after).c_str(), countMs);
    ASSERT_GT(before.gdi, 0) << what << ": the GDI objects were not counted";
    ASSERT_GT(before.menus, 0) << what << ": the menus were not counted";
    ASSERT_GT(before.icons, 0) << what << ": the icons were not counted";
    ASSERT_GT(before.windows, 0) << what << ": the windows were not counted";
    ASSERT_GT(before.privateBytes, 0u) << what << ": the private bytes were not measured";
    EXPECT_LE(after.privateBytes, before.privateBytes + kPrivateBytesBound) << what;
    EXPECT_LE(after.gdi, before.gdi + bound) << what;
    EXPECT_LE(after.menus, before.menus + bound) << what;
    EXPECT_LE(after.icons, before.icons + bound) << what;
    EXPECT_LE(after.windows, before.windows + bound) << what;
  }

  void Tray(UINT mouseMessage) {
    ::SendMessageW(hwnd_, ids::kTrayCallbackMessage, 0, mouseMessage);
  }
  void Command(UINT id) { ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  // A row's control by its identifier: the frame in the scroll box, the control in the frame.
  HWND RowControl(int id, int slot) {
    return ::GetDlgItem(::GetDlgItem(::GetDlgItem(hwnd_, ids::kRowsBox), ids::RowFrame(slot)), id);
  }
  void Edit(int slot, const wchar_t* text) {
    ::SetWindowTextW(RowControl(ids::RowEdit(slot), slot), text);
  }
  // A combination put in a row's hotkey box, reported to its frame as the control reports what
  // the user types.
  void SetHotKey(int slot, ShortCut code) {
    HWND box = RowControl(ids::RowHotKey(slot), slot);
    win32::HotKeyBoxSet(box, code);
    ::SendMessageW(::GetParent(box), WM_COMMAND, MAKEWPARAM(ids::RowHotKey(slot), EN_CHANGE),
                   reinterpret_cast<LPARAM>(box));
  }
  // A method chosen in the list, reported to its frame as the list reports it.
  void ChooseMethod(int index) {
    HWND list = ::GetDlgItem(::GetDlgItem(::GetDlgItem(hwnd_, ids::kRowsBox), ids::kMethodGroup),
                             ids::kMethod);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(::GetParent(list), WM_COMMAND, MAKEWPARAM(ids::kMethod, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
  }
  void CloseAnswering(int button) {
    BoxAnswerer answer(title_.c_str(), button);
    ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(answer.Answered());
  }

  e2e::SettingsFileGuard guard_;
  std::unique_ptr<Application> app_;
  HWND hwnd_ = nullptr;
  std::wstring title_;
};

TEST_F(ResourceTest, OpeningAndClosingTheSettingsLeavesNothingBehind) {
  int n = 0;
  ExpectNoGrowth(
      "open and close, with and without edits", 45,
      [&] {
        Tray(WM_LBUTTONDBLCLK);
        ASSERT_TRUE(::IsWindowVisible(hwnd_));
        switch (n++ % 3) {
          case 0:
            ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
            break;
          case 1:
            Edit(1, (L"text " + std::to_wstring(n)).c_str());
            CloseAnswering(IDYES);
            break;
          default:
            Edit(2, L"discarded");
            CloseAnswering(IDNO);
            break;
        }
        ASSERT_FALSE(::IsWindowVisible(hwnd_));
      },
      3);
}

TEST_F(ResourceTest, SwitchingLanguagesLeavesNothingBehind) {
  // The languages beside this test: English, German and Russian, each with its own texts.
  Tray(WM_LBUTTONDBLCLK);  // the rows are made on the first opening
  HWND group = ::GetDlgItem(::GetDlgItem(hwnd_, ids::kRowsBox), ids::kMethodGroup);
  std::wstring texts[3];
  for (UINT i = 0; i < 3; ++i) {
    Command(ids::kFirstLanguageCommand + i);
    texts[i] = e2e::Text(group);
  }
  ASSERT_NE(texts[0], texts[1]);
  ASSERT_NE(texts[1], texts[2]);
  int n = 0;
  ExpectNoGrowth("language switches", 30,
                 [&] { Command(ids::kFirstLanguageCommand + static_cast<UINT>(n++ % 3)); });
}

TEST_F(ResourceTest, TheTrayMenuAndTheAboutBoxLeaveNothingBehind) {
  ExpectNoGrowth("tray menu opened and dismissed", 30, [&] {
    // The menu runs its own loop in this thread: a second thread dismisses it once it is up.
    bool opened = false;
    std::thread dismiss([&] {
      opened = e2e::WaitUntil([] {
        HWND m = ::FindWindowW(L"#32768", nullptr);
        return m && ::IsWindowVisible(m);
      });
      ::PostMessageW(hwnd_, WM_CANCELMODE, 0, 0);
    });
    Tray(WM_RBUTTONUP);
    dismiss.join();
    ASSERT_TRUE(opened) << "the tray menu did not open";
  });
  ExpectNoGrowth("About box", 20, [&] {
    BoxAnswerer ok(title_.c_str(), IDOK);
    Command(TrayMenu::kCmdAbout);
    ASSERT_TRUE(ok.Answered());
  });
}

TEST_F(ResourceTest, DensityChangesLeaveNothingBehind) {
  Tray(WM_LBUTTONDBLCLK);  // the rows are made on the first opening
  // Each round lays the 400 controls out twice: a smaller bound keeps the rounds few.
  ExpectNoGrowth(
      "density 96 -> 144 -> 96", 12,
      [&] {
        for (UINT dpi : {144u, 96u}) {
          RECT suggested{100, 100, 100 + MulDiv(665, dpi, 96), 100 + MulDiv(600, dpi, 96)};
          ::SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&suggested));
        }
      },
      1, 3);
}

TEST_F(ResourceTest, HotKeyPressesLeaveNothingBehindAndOpeningHoldsNoExtraAtoms) {
  // Slot 1 gets Ctrl+Alt+J and a text, replacing the text of the field in front (method 1).
  Tray(WM_LBUTTONDBLCLK);
  Edit(1, L"snippet");
  SetHotKey(1, 0x4000 | 0x8000 | 'J');
  ChooseMethod(1);
  CloseAnswering(IDYES);
  for (int i = 0; i < 30; ++i) {
    Tray(WM_LBUTTONDBLCLK);
    ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  }
  const ATOM id = ::GlobalFindAtomW(L"TQHotKey1");
  ASSERT_NE(id, 0);

  // The field in front: an edit box of this thread's own window.
  HWND target = ::CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 60,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(target, nullptr);
  ::SetForegroundWindow(target);
  ::SetFocus(target);
  ASSERT_TRUE(e2e::WaitUntil([&] {
    Pump();
    return ::GetForegroundWindow() == target;
  }));
  ExpectNoGrowth("hotkey presses", 200, [&] {
    ::SetWindowTextW(target, L"");
    ::SendMessageW(hwnd_, WM_HOTKEY, id, 0);
    ASSERT_EQ(e2e::Text(target), L"snippet");
  });
  ::DestroyWindow(target);

  // Every round of opening and closing gave back the reference the round before took: the
  // program holds the atom once.
  int references = 0;
  while (::GlobalFindAtomW(L"TQHotKey1") != 0 && references < 100) {
    ::GlobalDeleteAtom(id);
    ++references;
  }
  EXPECT_EQ(references, 1);
}

// The next top-level box with this title that is not `other`.
HWND WaitForOtherBox(const std::wstring& title, HWND other) {
  HWND found = nullptr;
  e2e::WaitUntil([&] {
    for (HWND h = ::FindWindowW(L"#32770", title.c_str()); h;
         h = ::FindWindowExW(nullptr, h, L"#32770", title.c_str())) {
      if (h != other && ::IsWindowVisible(h)) {
        found = h;
        return true;
      }
    }
    return false;
  });
  return found;
}

using ReentrancyTest = ResourceTest;

TEST_F(ReentrancyTest, ExitChosenWhileTheSaveQuestionWaitsSavesOnceAskedAndEnds) {
  Tray(WM_LBUTTONDBLCLK);
  Edit(1, L"kept");
  // The close button asks; while it waits the user chooses Exit in the tray menu, which asks
  // again; Yes there saves and ends the program, and the first box goes with it.
  std::thread user([&] {
    HWND first = WaitForOtherBox(title_, nullptr);
    ASSERT_NE(first, nullptr);
    ::PostMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(TrayMenu::kCmdExit, 0), 0);
    HWND second = WaitForOtherBox(title_, first);
    ASSERT_NE(second, nullptr);
    e2e::Press(second, IDYES);
  });
  ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  user.join();
  EXPECT_TRUE(app_->Controller().Closed());
  EXPECT_NE(e2e::ReadBytes(e2e::SettingsFilePath()).value_or("").find("Text=kept"),
            std::string::npos);
  EXPECT_EQ(::FindWindowW(L"#32770", title_.c_str()), nullptr);
  MSG quit;
  ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

TEST_F(ReentrancyTest, WindowClosedWhileTheClearQuestionWaitsKeepsNoHotKeyOfTheEmptiedRows) {
  // Slot 1 has Ctrl+Alt+J, saved.
  Tray(WM_LBUTTONDBLCLK);
  Edit(1, L"snippet");
  SetHotKey(1, 0x4000 | 0x8000 | 'J');
  ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(ids::kCmdSave, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(hwnd_, ids::kToolBar)));
  // Clear asks; while it waits the user closes the window, which hides it and registers the
  // hotkeys of the rows as they stand; then Yes to Clear empties every row.
  std::thread user([&] {
    HWND clear = WaitForOtherBox(title_, nullptr);
    ASSERT_NE(clear, nullptr);
    ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(e2e::WaitUntil([&] { return !::IsWindowVisible(hwnd_); }));
    e2e::Press(clear, IDYES);
  });
  ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(ids::kCmdClear, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(hwnd_, ids::kToolBar)));
  user.join();
  ASSERT_FALSE(::IsWindowVisible(hwnd_));
  ASSERT_EQ(e2e::Text(RowControl(ids::RowEdit(1), 1)), L"");
  // No row has a hotkey now: the combination is free for other programs again, and no atom of
  // the program is left.
  EXPECT_TRUE(e2e::HotKeyFree(MOD_CONTROL | MOD_ALT, 'J'));
  EXPECT_EQ(::GlobalFindAtomW(L"TQHotKey1"), 0);
}

}  // namespace
}  // namespace quilvex
