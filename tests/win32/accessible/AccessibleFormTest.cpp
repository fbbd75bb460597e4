// The settings window names its rows' boxes: in the language it shows, after a language change,
// and with the reason of a mark that an edit brings up.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/RecordingAnnotationService.h"
#include "app/Application_win.h"
#include "ui/MainWindow_win.h"
#include "ui/ControlIds.h"
#include "win32/Accessible.h"
#include "win32/HotKeyBox.h"

namespace quilvex {
namespace {

namespace ids = control_ids;
using test::RecordingService;

std::u16string TextOf(HWND h) {
  const std::wstring text = e2e::Text(h);
  return {text.begin(), text.end()};
}

class FormNames : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::UseAnnotationService(&service_);
    app_ = std::make_unique<Application>();
    app_->Start();
    hwnd_ = app_->Window().Handle();
    ::SendMessageW(hwnd_, ids::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);  // the rows are made
    ASSERT_NE(Edit(100), nullptr);
  }
  void TearDown() override {
    app_.reset();
    win32::UseAnnotationService(nullptr);
    e2e::Quilvex::ReleaseHotKeyAtoms();
  }
  void Command(UINT id) { ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  // A row's control, found by its identifier in its row's frame.
  HWND RowControl(int (*id)(int), int slot) const {
    HWND frame = ::GetDlgItem(::GetDlgItem(hwnd_, ids::kRowsBox), ids::RowFrame(slot));
    return id == ids::RowFrame ? frame : ::GetDlgItem(frame, id(slot));
  }
  HWND Edit(int slot) const { return RowControl(ids::RowEdit, slot); }
  HWND HotKeyBox(int slot) const { return RowControl(ids::RowHotKey, slot); }

  e2e::SettingsFileGuard guard_;
  RecordingService service_;
  std::unique_ptr<Application> app_;
  HWND hwnd_ = nullptr;
};

TEST_F(FormNames, TheBoxesCarryTheRowsNamesInEveryLanguage) {
  EXPECT_EQ(service_.Name(Edit(12)), u"String 12");
  EXPECT_EQ(service_.Name(HotKeyBox(12)), u"String 12, Hotkey");
  // The languages beside this test: English, German and Russian. The names follow each switch:
  // the row's caption, and the word of its label.
  std::u16string captions[3];
  for (UINT i = 0; i < 3; ++i) {
    Command(ids::kFirstLanguageCommand + i);
    captions[i] = TextOf(RowControl(ids::RowFrame, 12));
    std::u16string label = TextOf(RowControl(ids::RowLabel, 12));
    ASSERT_EQ(label.back(), u':');
    label.pop_back();
    EXPECT_EQ(service_.Name(Edit(12)), captions[i]);
    EXPECT_EQ(service_.Name(HotKeyBox(12)), captions[i] + u", " + label);
  }
  EXPECT_NE(captions[0], captions[1]);
  EXPECT_NE(captions[1], captions[2]);
}

TEST_F(FormNames, AnEditedDuplicateIsDescribedUntilItIsUndone) {
  constexpr ShortCut kCtrlAltJ = kShortCutCtrl | kShortCutAlt | 'J';
  auto setHotKey = [&](int slot, ShortCut code) {
    win32::HotKeyBoxSet(HotKeyBox(slot), code);
    // Reported to the row's frame, as the box reports it.
    ::SendMessageW(::GetParent(HotKeyBox(slot)), WM_COMMAND,
                   MAKEWPARAM(ids::RowHotKey(slot), EN_CHANGE),
                   reinterpret_cast<LPARAM>(HotKeyBox(slot)));
  };
  setHotKey(3, kCtrlAltJ);
  setHotKey(9, kCtrlAltJ);
  EXPECT_EQ(service_.Description(HotKeyBox(9)), u"Same hotkey as String 3");
  EXPECT_EQ(service_.Description(HotKeyBox(3)), u"<none>");
  setHotKey(9, 0);
  EXPECT_EQ(service_.Description(HotKeyBox(9)), u"<none>");
}

}  // namespace
}  // namespace quilvex
