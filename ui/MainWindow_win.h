#pragma once
// MainWindow, the program's one main window (its window class is "TForm1", the installer's
// contract, base/ExternalNames.h). It is only the window: it composes the settings window's inside
// (SettingsView) and the tray icon and menu (TrayController), routes its messages to them, and
// raises what concerns the program as typed events: a hotkey pressed, an action of the user that
// may have to wait for a press. It answers what the settings controller asks of the program
// (SettingsHost): its questions, its languages, the hotkeys and their rows' marks, the end of the
// process.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "engine/HotKeys.h"
#include "engine/KeyboardLayouts.h"
#include "i18n/LanguageManager.h"
#include "settings/SettingsStore.h"
#include "ui/HotKeyMarkFeed.h"
#include "ui/SettingsController.h"
#include "ui/SettingsView_win.h"
#include "ui/TrayController_win.h"
#include "win32/Window.h"

namespace quilvex {

class MainWindow final : public win32::Window, public ITranslationTarget, public SettingsHost {
 public:
  // What the window works with, built by the program's composition root (app/).
  struct Parts {
    IFileSystem& fs;
    LanguageManager& lang;
    SettingsStore& store;
    HotKeyTable& hotKeys;
    IKeyboardLayouts& layouts;
    // The rules of the user's operations; made after the window, which it shows.
    SettingsController& controller;
  };
  // What the window raises for the program's press path.
  struct Events {
    // A hotkey pressed: its identifier, and how long its message waited in the queue.
    std::function<void(std::uint64_t id, std::uint32_t waitedMs)> hotKeyPressed;
    // An action of the user (the tray icon, its menu, the settings window, a second start's or
    // the installer's request): true when it was kept to run after the press that runs now.
    std::function<bool(std::function<void()> action)> waitForPress;
    // Whether a press runs now.
    std::function<bool()> pressRunning;
  };

  MainWindow(const Parts& parts, Events events);
  ~MainWindow() override;

  // Creates the window hidden, with the tray icon; the settings window's views wait for its first
  // opening. Throws Error when the window cannot be created.
  void CreateForm();
  // The window and its tray icon go now (the system drops the hotkeys registered on the window).
  void Destroy();

  // The settings window's inside and the tray, as the controller shows them.
  SettingsScreen& Screen() { return view_; }
  TrayScreen& NotificationArea() { return tray_; }

  // The Language submenu lists the languages of the language manager, in its order. Throws Error
  // when an item cannot be added; the items added stay.
  void ListLanguages();
  // The texts of the current language shown everywhere: the tray menu's language mark, the rows'
  // captions and labels, the method list's selection, the marks' reasons.
  void ShowLanguageTexts();
  // A warning balloon of the tray icon.
  void ShowWarningBalloon(const std::u16string& title, const std::u16string& text);

  // The message loop's hook for the dialog keys (Tab, Shift+Tab) of the settings window.
  bool PreTranslateMessage(MSG& msg);

  // What the program does to give up its single-instance name when the Windows session ends
  // (the process ends inside WM_ENDSESSION, before the message loop could return).
  void SetReleaseInstance(std::function<void()> release) { releaseInstance_ = std::move(release); }

  // --- ITranslationTarget
  void ApplyProperty(int id, const std::u16string& text) override;

  // --- SettingsHost
  std::u16string Constant(std::u16string_view name) const override;
  bool Confirm(const std::u16string& question) override;
  void ShowCurrentError() noexcept override;
  std::int32_t ShownLanguage() const override;
  void ShowLanguage(std::int32_t lcid) override;
  void RegisterHotKeys() override;
  void UnregisterHotKeys() override;
  void CheckHotKeyMarks() override;
  void TellBareHotKeys(const std::vector<int>& slots) override;
  void BlockSessionEnd(const std::u16string& reason) override;
  void UnblockSessionEnd() override;
  bool PressRunning() const override;
  void ApplyAutoRun(bool wish, bool atStart) override;
  void EndMessageLoop() override;
  void EndProcess() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsUserAction(UINT message) const;
  bool IsOpenSettingsRequest(UINT message) const;
  // Keeps a user's action to run after the press that runs now; false when none runs.
  bool WaitsForPress(UINT message, WPARAM wParam, LPARAM lParam);
  // The messages that are the window's own (neither the tray's nor the settings view's).
  LRESULT OwnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCreate();
  void ShowAbout();
  // The rows' marks show what the feed told them last.
  void ShowMarks();

  // The parts the window works with
  IFileSystem& fs_;
  LanguageManager& lang_;
  SettingsStore& store_;
  HotKeyTable& hotKeys_;
  SettingsController& controller_;
  Events events_;
  HotKeyMarkFeed marks_;

  std::function<void()> releaseInstance_;

  // The message by which a second start asks this copy to open its settings window.
  UINT openSettingsMessage_ = 0;

  SettingsView view_;
  TrayController tray_;
};

}  // namespace quilvex
