#pragma once
// The settings window's inside and its place on the screen: the tool bar, the scroll box with the
// method box and the slot rows, the rows' hotkey marks, their font, the window's size and place in
// the work area at every density, and the keyboard focus across hiding and activation. The views
// are made the first time the window opens; until then only their texts are kept. What the user
// does in them, and what the window learns about its place and the keyboard, is raised as typed
// events. It is the settings window the controller shows (SettingsScreen).

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "engine/Settings.h"
#include "ui/SettingsController.h"
#include "ui/HotKeyMarks_win.h"
#include "ui/MethodBox_win.h"
#include "ui/SlotRows_win.h"
#include "ui/ToolBar_win.h"
#include "ui/WindowFit.h"
#include "win32/Handles.h"

namespace quilvex {

class SettingsView final : public SettingsScreen {
 public:
  struct Events {
    std::function<void()> save;
    std::function<void()> clear;
    std::function<void()> cancelChanges;
    std::function<void(int slot, std::u16string text)> textChanged;
    std::function<void(int slot, ShortCut code)> hotKeyChanged;
    std::function<void(int method)> methodChosen;
    // The window has been shown, its rows with it.
    std::function<void()> shown;
    // A keyboard layout may have been switched, added or removed: the input language of the
    // window's thread changed, the system's settings changed, or the window was activated (a
    // layout added in the system's settings shows when the user comes back).
    std::function<void()> keyboardLayoutsMayHaveChanged;
    // The window moved to a monitor of another density.
    std::function<void()> dpiChanged;
  };

  // The window's style: a caption with the system menu and minimize, no sizing.
  static constexpr DWORD kStyle =
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  // The window owns its taskbar button (shown only while the window is).
  static constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

  explicit SettingsView(Events events);
  SettingsView(const SettingsView&) = delete;
  SettingsView& operator=(const SettingsView&) = delete;

  // The window's outer size at the system density, for its creation.
  static SIZE InitialSize();
  // The window exists (hidden): centred in the work area of the primary monitor.
  void Attach(HWND window);
  int Dpi() const { return dpi_; }
  bool ViewsCreated() const { return toolBar_.Created(); }

  // Shows the window, making its views first the first time (they then show `value`): centred the
  // first time, afterwards where it was, in both cases inside the work area; brought to the front
  // with the focus where the user left it.
  void Show(const Settings& value, bool changed) override;
  void Hide() override;

  // What the views show: the value's method and rows, and the edit state.
  void ShowValue(const Settings& value, bool changed) override;
  void ShowEditState(bool changed) override;
  HotKeyMarks& Marks() { return marks_; }

  // The texts of the current language: a translatable property of the window's views (false when
  // it is none of theirs), and the rows' caption and label.
  bool SetText(int property, const std::u16string& text);
  void SetRowTexts(const std::u16string& stringText, const std::u16string& hotkeyText);

  // The window's messages that concern its inside: the tool bar's buttons, activation,
  // density, work area. True when handled, with *result set.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  const std::u16string& Text(int property) const;
  void CreateViews(const Settings& value, bool changed);
  void ApplyFont();
  bool FitToWorkArea(layout::Placement placement);
  void Layout();
  void OnWorkAreaChanged();
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void RestoreFocus();

  HWND window_ = nullptr;
  int dpi_ = 96;
  bool shownOnce_ = false;
  HWND lastFocus_ = nullptr;  // the control that had the focus when the window lost it
  // The current text of every translatable property of the views: the views made later take
  // theirs here.
  std::map<int, std::u16string> texts_;
  std::u16string rowStringText_;
  std::u16string rowHotkeyText_;

  Events events_;
  ToolBar toolBar_;
  SlotRows rows_;
  MethodBox method_;
  HotKeyMarks marks_;
  win32::UniqueFont font_;
};

}  // namespace quilvex
