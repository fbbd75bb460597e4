// The settings window names its rows' boxes: in the language it shows, after a language change,
// and with the reason of a mark that an edit brings up.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/shell/Driver.h"
#include "tests/win32/accessible/RecordingService.h"
#include "app/Application_win.h"
#include "ui/Form1_win.h"
#include "ui/FormIds.h"
#include "win32/Accessible.h"
#include "win32/HotKeyBox.h"

namespace quilvex {
namespace {

namespace ids = form_ids;
using testing::RecordingService;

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
    form_ = &app_->Form();
    hwnd_ = form_->Handle();
    ::SendMessageW(hwnd_, ids::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);  // the rows are made
    ASSERT_NE(form_->SlotEdit(100), nullptr);
  }
  void TearDown() override {
    app_.reset();
    win32::UseAnnotationService(nullptr);
    e2e::Quilvex::ReleaseHotKeyAtoms();
  }
  void Command(UINT id) { ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

  e2e::SettingsFileGuard guard_;
  RecordingService service_;
  std::unique_ptr<Application> app_;
  TForm1* form_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(FormNames, TheBoxesCarryTheRowsNamesInEveryLanguage) {
  EXPECT_EQ(service_.Name(form_->SlotEdit(12)), u"String 12");
  EXPECT_EQ(service_.Name(form_->SlotHotKeyBox(12)), u"String 12, Hotkey");
  // The languages beside this test: English, German and Russian. The names follow each switch:
  // the row's caption, and the word of its label.
  std::u16string captions[3];
  for (UINT i = 0; i < 3; ++i) {
    Command(ids::kFirstLanguageCommand + i);
    captions[i] = TextOf(form_->SlotGroup(12));
    std::u16string label = TextOf(form_->SlotLabel(12));
    ASSERT_EQ(label.back(), u':');
    label.pop_back();
    EXPECT_EQ(service_.Name(form_->SlotEdit(12)), captions[i]);
    EXPECT_EQ(service_.Name(form_->SlotHotKeyBox(12)), captions[i] + u", " + label);
  }
  EXPECT_NE(captions[0], captions[1]);
  EXPECT_NE(captions[1], captions[2]);
}

TEST_F(FormNames, AnEditedDuplicateIsDescribedUntilItIsUndone) {
  constexpr ShortCut kCtrlAltJ = kShortCutCtrl | kShortCutAlt | 'J';
  auto setHotKey = [&](int slot, ShortCut code) {
    win32::HotKeyBoxSet(form_->SlotHotKeyBox(slot), code);
    ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(ids::RowHotKey(slot), EN_CHANGE),
                   reinterpret_cast<LPARAM>(form_->SlotHotKeyBox(slot)));
  };
  setHotKey(3, kCtrlAltJ);
  setHotKey(9, kCtrlAltJ);
  EXPECT_EQ(service_.Description(form_->SlotHotKeyBox(9)), u"Same hotkey as String 3");
  EXPECT_EQ(service_.Description(form_->SlotHotKeyBox(3)), u"<none>");
  setHotKey(9, 0);
  EXPECT_EQ(service_.Description(form_->SlotHotKeyBox(9)), u"<none>");
}

}  // namespace
}  // namespace quilvex
