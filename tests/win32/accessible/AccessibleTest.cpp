// Accessible names and descriptions of the slot rows' boxes, in-process on real controls.
//
// The rows and the marks hand their texts to the annotation service; a recording service shows
// what each control was given, and when it was taken back. The system's own service is then
// checked through what a screen reader asks: AccessibleObjectFromWindow and get_accName.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/RecordingAnnotationService.h"
#include "engine/Settings.h"
#include "ui/ControlIds.h"
#include "ui/HotKeyMarks_win.h"
#include "ui/SlotRows_win.h"
#include "win32/Accessible.h"
#include "win32/CommonControls.h"
#include "win32/Handles.h"

namespace quilvex {
namespace {

using test::kClsidAccPropServices;
using test::kIidAccessible;
using test::kIidAccPropServices;
using test::kPropHelp;
using test::RecordingService;

constexpr int kBoxId = 900;
constexpr ShortCut kCtrlAltJ = kShortCutCtrl | kShortCutAlt | 'J';
const HotKeyMarkTexts kEnglish{u"Used by another program", u"Same hotkey as String %d",
                               u"Takes this key from every program", u"Reserved by Windows",
                               u"Takes the character %s of the %s keyboard layout"};
const HotKeyMarkTexts kRussian{u"Используется другой программой",
                               u"Та же горячая клавиша, что и у строки %d",
                               u"Забирает эту клавишу у всех программ", u"Зарезервировано Windows",
                               u"Забирает символ %s раскладки клавиатуры «%s»"};

// The 100 rows in a top-level window, with their marks, telling the recording service.
class RowNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win32::LoadCommonControls(ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS));
    win32::UseAnnotationService(&service_);
    top_.Reset(::CreateWindowExW(0, L"STATIC", L"top", WS_POPUP, 0, 0, 700, 400, nullptr, nullptr,
                                 nullptr, nullptr));
    ASSERT_TRUE(top_);
    rows_.CreateBox(top_.Get(), kBoxId);
    rows_.Layout(96, {0, 0, 700, 400});
    rows_.CreateRows(96, static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), u"String",
                     u"Hotkey:", Settings{});
    marks_.SetTexts(kEnglish);
    for (int i = 1; i <= kSlotCount; ++i)
      marks_.Create(i, rows_.Frame(i), HotKeyMarkRect(96), 96);
  }
  void TearDown() override {
    top_.Reset();  // the controls clear their annotations in the recording service
    win32::UseAnnotationService(nullptr);
  }

  // Every row's two names: its own slot number, the caption and the label's word.
  void ExpectNames(const std::u16string& caption, const std::u16string& hotkey) {
    for (int i = 1; i <= kSlotCount; ++i) {
      SCOPED_TRACE(i);
      const std::string number = std::to_string(i);
      const std::u16string rowCaption =
          caption + u" " + std::u16string(number.begin(), number.end());
      ASSERT_EQ(service_.Name(Edit(i)), rowCaption);
      ASSERT_EQ(service_.Name(HotKeyBox(i)), rowCaption + u", " + hotkey);
    }
  }

  // A row's controls, found as the tests find them in the program: by their identifiers.
  HWND Edit(int slot) const { return ::GetDlgItem(rows_.Frame(slot), control_ids::RowEdit(slot)); }
  HWND Label(int slot) const {
    return ::GetDlgItem(rows_.Frame(slot), control_ids::RowLabel(slot));
  }
  HWND HotKeyBox(int slot) const {
    return ::GetDlgItem(rows_.Frame(slot), control_ids::RowHotKey(slot));
  }

  RecordingService service_;
  win32::UniqueWindow top_;
  SlotRows rows_{SlotRows::Events{}};
  HotKeyMarks marks_;
};

TEST_F(RowNames, EachBoxIsNamedAfterItsOwnRowAndFollowsALanguageChange) {
  ExpectNames(u"String", u"Hotkey");
  // Neither the frames nor the labels are named: they have their text.
  EXPECT_EQ(service_.Name(rows_.Frame(12)), u"<none>");
  EXPECT_EQ(service_.Name(Label(12)), u"<none>");

  rows_.Relabel(u"Строка", u"Горячая клавиша:");
  ExpectNames(u"Строка", u"Горячая клавиша");
  rows_.Relabel(u"Zeile", u"Tastenkürzel:");
  ExpectNames(u"Zeile", u"Tastenkürzel");
  // Two names per row, nothing else (no description without a mark).
  EXPECT_EQ(service_.Count(), 2u * kSlotCount);
}

TEST_F(RowNames, AMarksReasonIsItsHotKeyBoxDescriptionWhileItShows) {
  struct Case {
    const char* what;
    SlotOutcome outcome;
    ShortCut code;
    const char16_t* description;
  };
  const Case cases[] = {
      {"held elsewhere", {HotKeyOutcome::kTaken, 0}, kCtrlAltJ, u"Used by another program"},
      {"same as row 1", {HotKeyOutcome::kDuplicate, 1}, kCtrlAltJ, u"Same hotkey as String 1"},
      {"works", {HotKeyOutcome::kRegistered, 0}, kCtrlAltJ, u"<none>"},
      {"a plain key", {HotKeyOutcome::kRegistered, 0}, VK_F5, u"Takes this key from every program"},
      {"cleared", {}, 0, u"<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    marks_.Show(7, c.outcome, c.code);
    EXPECT_EQ(service_.Description(HotKeyBox(7)), c.description);
    // Only row 7's hotkey box: not its neighbours, not its text box, not the mark itself.
    EXPECT_EQ(service_.Description(HotKeyBox(6)), u"<none>");
    EXPECT_EQ(service_.Description(HotKeyBox(8)), u"<none>");
    EXPECT_EQ(service_.Description(Edit(7)), u"<none>");
  }
  // The name stays what it was through all of it.
  EXPECT_EQ(service_.Name(HotKeyBox(7)), u"String 7, Hotkey");
}

TEST_F(RowNames, ALanguageChangeRedescribesTheMarksShown) {
  marks_.Show(30, {HotKeyOutcome::kDuplicate, 4}, kCtrlAltJ);
  marks_.Show(31, {HotKeyOutcome::kTaken, 0}, kCtrlAltJ);
  marks_.Show(31, {HotKeyOutcome::kRegistered, 0}, kCtrlAltJ);  // its mark went
  marks_.SetTexts(kRussian);
  EXPECT_EQ(service_.Description(HotKeyBox(30)), u"Та же горячая клавиша, что и у строки 4");
  EXPECT_EQ(service_.Description(HotKeyBox(31)), u"<none>");
}

TEST_F(RowNames, WhatTheBoxesWereGivenGoesWithThem) {
  marks_.Show(2, {HotKeyOutcome::kTaken, 0}, kCtrlAltJ);
  const HWND edit = Edit(2), hotKey = HotKeyBox(2);
  ASSERT_EQ(service_.Description(hotKey), u"Used by another program");
  top_.Reset();
  EXPECT_EQ(service_.Name(edit), u"<none>");
  EXPECT_EQ(service_.Name(hotKey), u"<none>");
  EXPECT_EQ(service_.Description(hotKey), u"<none>");
  EXPECT_EQ(service_.Count(), 0u);
}

// What a screen reader asks of a control.
struct Reported {
  HRESULT result = E_FAIL;
  std::u16string name, description;
};

Reported AskAccessibleObject(HWND control) {
  Reported r;
  IAccessible* object = nullptr;
  r.result = ::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                          reinterpret_cast<void**>(&object));
  if (FAILED(r.result) || !object)
    return r;
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (object->get_accName(self, &text) == S_OK && text)
    r.name = reinterpret_cast<const char16_t*>(text);
  ::SysFreeString(text);
  text = nullptr;
  if (object->get_accDescription(self, &text) == S_OK && text)
    r.description = reinterpret_cast<const char16_t*>(text);
  ::SysFreeString(text);
  object->Release();
  return r;
}

// The system's own service, as a screen reader meets it. Wine's oleacc makes the service but
// stores nothing (its SetHwndPropStr answers E_NOTIMPL), and its accessible object of an edit or
// hotkey control has no name: there the test says so and skips.
TEST(SystemAnnotations, TheControlsAccessibleObjectReportsTheNameAndDescription) {
  ASSERT_TRUE(win32::LoadCommonControls(ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS));
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  win32::UniqueWindow top(::CreateWindowExW(0, L"STATIC", L"top", WS_POPUP, 0, 0, 300, 100, nullptr,
                                            nullptr, nullptr, nullptr));
  HWND hotKey = ::CreateWindowExW(0, HOTKEY_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20,
                                  top.Get(), nullptr, nullptr, nullptr);
  ASSERT_NE(hotKey, nullptr);
  {
    IAccPropServices* probe = nullptr;
    ASSERT_TRUE(
        SUCCEEDED(::CoCreateInstance(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                     kIidAccPropServices, reinterpret_cast<void**>(&probe))));
    const HRESULT stored = probe->SetHwndPropStr(hotKey, static_cast<DWORD>(OBJID_CLIENT),
                                                 CHILDID_SELF, kPropHelp, L"probe");
    probe->ClearHwndProps(hotKey, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &kPropHelp, 1);
    probe->Release();
    if (stored == E_NOTIMPL) {
      ::CoUninitialize();
      GTEST_SKIP() << "this system's annotation service stores no properties (SetHwndPropStr "
                      "answers E_NOTIMPL, as Wine's oleacc does): no name can be reported";
    }
    ASSERT_EQ(stored, S_OK);
  }
  ASSERT_TRUE(win32::SetAccessibleName(hotKey, u"String 12, Hotkey"));
  ASSERT_TRUE(win32::SetAccessibleDescription(hotKey, u"Used by another program"));
  Reported r = AskAccessibleObject(hotKey);
  ASSERT_EQ(r.result, S_OK);
  EXPECT_EQ(r.name, u"String 12, Hotkey");
  EXPECT_EQ(r.description, u"Used by another program");
  // A new name replaces the old one; an empty description takes the reason away.
  ASSERT_TRUE(win32::SetAccessibleName(hotKey, u"Строка 12, Горячая клавиша"));
  ASSERT_TRUE(win32::SetAccessibleDescription(hotKey, u""));
  r = AskAccessibleObject(hotKey);
  EXPECT_EQ(r.name, u"Строка 12, Горячая клавиша");
  EXPECT_NE(r.description, u"Used by another program");
  top.Reset();
  ::CoUninitialize();
}

}  // namespace
}  // namespace quilvex
