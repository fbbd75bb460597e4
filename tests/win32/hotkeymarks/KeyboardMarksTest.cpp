// The settings window's marks for what a hotkey takes from the user's keyboard, in-process with
// the program's resources: a Ctrl+Alt row names the character and layout it takes, follows
// layouts added and removed while the window is open, and a combination Windows keeps for itself
// says so. The layouts are a fake standing in for the system's; the system's own (what Wine has)
// are asked too.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/FakeKeyboardLayouts.h"
#include "tests/support/QuilvexDriver.h"
#include "tests/support/RecordingAnnotationService.h"
#include "app/Application_win.h"
#include "ui/MainWindow_win.h"
#include "ui/ControlIds.h"
#include "win32/Accessible.h"
#include "win32/HotKeyBox.h"
#include "win32/Win32KeyboardLayouts.h"

namespace quilvex {
namespace {

namespace ids = control_ids;
using test::RecordingService;

constexpr KeyboardLayoutId kGerman = test::kGermanLayoutId;

// The layouts installed in the fake's order: US, German and Polish (programmers') from the
// shared tables.
const test::InstalledLayout kUsLayout = test::InstalledUs();
const test::InstalledLayout kGermanLayout = test::InstalledGerman();
const test::InstalledLayout kPolishLayout = test::InstalledPolish();

class KeyboardMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    layouts_.installed = {kUsLayout};
    win32::UseAnnotationService(&service_);
    app_ = std::make_unique<Application>(layouts_);
    app_->Start();
    hwnd_ = app_->Window().Handle();
    app_->Controller().OpenSettings();
    ASSERT_NE(HotKeyBox(100), nullptr);
  }
  void TearDown() override {
    app_.reset();
    win32::UseAnnotationService(nullptr);
    e2e::Quilvex::ReleaseHotKeyAtoms();
  }
  HWND Frame(int slot) const {
    return ::GetDlgItem(::GetDlgItem(hwnd_, ids::kRowsBox), ids::RowFrame(slot));
  }
  HWND HotKeyBox(int slot) const { return ::GetDlgItem(Frame(slot), ids::RowHotKey(slot)); }
  // The row's mark while it shows, as its text and as the hotkey box's description; empty and
  // "<none>" while it shows nothing.
  std::u16string Shown(int slot) const {
    HWND mark = ::GetDlgItem(Frame(slot), ids::RowHotKeyMark(slot));
    if (!mark || !::IsWindowVisible(mark))
      return u"";
    const std::wstring text = e2e::Text(mark);
    return {text.begin(), text.end()};
  }
  std::u16string Description(int slot) const { return service_.Description(HotKeyBox(slot)); }
  // A combination typed into a row's hotkey box, reported as the box reports it.
  void SetHotKey(int slot, ShortCut code) {
    win32::HotKeyBoxSet(HotKeyBox(slot), code);
    ::SendMessageW(Frame(slot), WM_COMMAND, MAKEWPARAM(ids::RowHotKey(slot), EN_CHANGE),
                   reinterpret_cast<LPARAM>(HotKeyBox(slot)));
  }

  e2e::SettingsFileGuard guard_;
  test::FakeKeyboardLayouts layouts_;
  RecordingService service_;
  std::unique_ptr<Application> app_;
  HWND hwnd_ = nullptr;
};

constexpr ShortCut kCtrlAlt = kShortCutCtrl | kShortCutAlt;
const std::u16string kTakesAt = u"Takes the character @ of the German keyboard layout";
const std::u16string kTakesBigA =
    u"Takes the character Ą of the Polish (Programmers) keyboard layout";

TEST_F(KeyboardMarks, ARowNamesTheCharacterItTakesAndFollowsTheLayoutsInstalled) {
  SetHotKey(1, kCtrlAlt | 'Q');
  SetHotKey(2, kCtrlAlt | '1');
  SetHotKey(3, kCtrlAlt | kShortCutShift | 'A');
  for (int slot : {1, 2, 3}) {
    EXPECT_EQ(Shown(slot), u"") << "US types nothing with AltGr";
    EXPECT_EQ(Description(slot), u"<none>");
  }

  // Two layouts added in the system's settings: the window hears of it when an input language
  // changes, or when the user comes back to it.
  layouts_.installed = {kUsLayout, kGermanLayout, kPolishLayout};
  ::SendMessageW(hwnd_, WM_INPUTLANGCHANGE, 0, static_cast<LPARAM>(kGerman));
  EXPECT_EQ(Shown(1), kTakesAt);
  EXPECT_EQ(Description(1), kTakesAt);
  EXPECT_EQ(Shown(2), u"") << "AltGr+1 types nothing";
  EXPECT_EQ(Shown(3), kTakesBigA);

  // An edit is judged at once: Ctrl+Alt+E takes German's € (the first layout that types one).
  SetHotKey(2, kCtrlAlt | 'E');
  EXPECT_EQ(Shown(2), u"Takes the character € of the German keyboard layout");

  // German removed: its marks go, Polish ones come or stay.
  layouts_.installed = {kUsLayout, kPolishLayout};
  ::SendMessageW(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(Shown(1), u"");
  EXPECT_EQ(Description(1), u"<none>");
  EXPECT_EQ(Shown(2), u"Takes the character ę of the Polish (Programmers) keyboard layout");
  EXPECT_EQ(Shown(3), kTakesBigA);

  // Saved and closed (the hotkeys are registered), German alone installed meanwhile, opened
  // again: the window judges the layouts as they are now.
  app_->Controller().Save();
  app_->Controller().CloseSettings();
  layouts_.installed = {kGermanLayout};
  app_->Controller().OpenSettings();
  EXPECT_EQ(Shown(1), kTakesAt);
  EXPECT_EQ(Shown(3), u"");
}

TEST_F(KeyboardMarks, WhatWindowsKeepsForItselfIsReservedNotUsedByAnotherProgram) {
  // This process holds F12 and Ctrl+F12 first, as the system or another program would: the
  // window's registration of them fails.
  ASSERT_TRUE(::RegisterHotKey(nullptr, 0xA001, 0, VK_F12));
  ASSERT_TRUE(::RegisterHotKey(nullptr, 0xA002, MOD_CONTROL, VK_F12));
  SetHotKey(1, 0x7B);
  SetHotKey(2, kShortCutCtrl | 0x7B);
  EXPECT_EQ(Shown(1), u"Reserved by Windows");
  EXPECT_EQ(Description(1), u"Reserved by Windows");
  EXPECT_EQ(Shown(2), u"Used by another program");
  ::UnregisterHotKey(nullptr, 0xA001);
  ::UnregisterHotKey(nullptr, 0xA002);
}

// The system's layouts as Wine has them: a plain key types its letter, Shift its capital, and a
// layout has a name.
TEST(SystemKeyboardLayouts, AnswerForTheLayoutsInstalled) {
  win32::Win32KeyboardLayouts layouts;
  const std::vector<KeyboardLayoutId> installed = layouts.Installed();
  ASSERT_FALSE(installed.empty());
  std::u16string typed;
  EXPECT_EQ(layouts.ToUnicode(installed[0], 'Q', 0, typed), 1);
  EXPECT_EQ(typed, u"q");
  EXPECT_EQ(layouts.ToUnicode(installed[0], 'Q', kShift, typed), 1);
  EXPECT_EQ(typed, u"Q");
  for (KeyboardLayoutId layout : installed) {
    SCOPED_TRACE(layout);
    EXPECT_FALSE(layouts.Name(layout).empty());
  }
}

TEST(SystemKeyboardLayouts, ALayoutsRegistryNameComesFromItsHandle) {
  struct Case {
    std::uintptr_t handle;
    const char16_t* name;
  };
  const Case cases[] = {
      {0x04090409, u"00000409"},  // a language's own layout
      {0x04070409, u"00000407"},  // the German layout for the English language
      {0x04150415, u"00000415"},
      {0xE0010411, u"E0010411"},  // an input method
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    EXPECT_EQ(win32::LayoutRegistryName(reinterpret_cast<HKL>(c.handle)), c.name);
  }
}

}  // namespace
}  // namespace quilvex
