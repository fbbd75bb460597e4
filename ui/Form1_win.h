#pragma once
// TForm1, the program's one main window (its class name is the installer's contract,
// base/ExternalNames.h). It owns the parts that make up what the user sees and routes its
// messages to them: the settings window's inside (SettingsView), the tray icon and menu
// (TrayController) and the rules of the user's operations (SettingsController), whose questions,
// views, hotkeys and end of the program it serves as their SettingsHost. It also watches the
// settings file for changes by other programs.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "engine/HotKeys.h"
#include "engine/KeyboardLayouts.h"
#include "engine/PressGate.h"
#include "engine/Press.h"
#include "i18n/LanguageManager.h"
#include "settings/SettingsStore.h"
#include "ui/SettingsController.h"
#include "ui/SettingsView_win.h"
#include "ui/TrayController_win.h"
#include "win32/FolderWatch.h"
#include "win32/Window.h"

namespace quilvex {

// What the window works with, built by the program's composition root (app/).
struct FormParts {
  IFileSystem& fs;
  LanguageManager& lang;
  SettingsStore& store;
  HotKeyTable& hotKeys;
  PressRunner& pressRunner;
  IKeyboardLayouts& layouts;
};

class TForm1 final : public win32::Window, public ITranslationTarget, public SettingsHost {
 public:
  explicit TForm1(const FormParts& parts);
  ~TForm1() override;

  // Creates the window hidden, with the tray icon; the settings window's views wait for its first
  // opening. Throws Error when the window cannot be created.
  void CreateForm();

  SettingsController& Controller() { return controller_; }
  TrayController& Tray() { return tray_; }

  // The texts of the current language shown everywhere: the tray menu's language mark, the rows'
  // captions and labels, the method list's selection, the marks' reasons.
  void ShowLanguageTexts();
  // The data folder is watched from now on for changes of the settings file; while it is missing
  // (now, or removed later), the watch starts again once it is back.
  void WatchSettingsFolder(const std::u16string& folder);

  // The message loop's hook for the dialog keys (Tab, Shift+Tab) of the settings window.
  bool PreTranslateMessage(MSG& msg);

  // The message loop waits for this handle beside the messages (null while there is none) and
  // calls SettingsFolderChanged when it is signalled: the data folder changed on disk.
  HANDLE SettingsWatchHandle() const { return settingsWatch_.WaitHandle(); }
  void SettingsFolderChanged();

  // Whether the window has closed for good (the message loop is to end).
  bool Closed() const { return controller_.Closed(); }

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
  void ShowValue() override;
  void ShowEditState() override;
  void ShowWindow() override;
  void HideWindow() override;
  void RegisterHotKeys() override;
  void UnregisterHotKeys() override;
  void CheckHotKeyMarks() override;
  void TellBareHotKeys(const std::vector<int>& slots) override;
  void BlockSessionEnd(const std::u16string& reason) override;
  void UnblockSessionEnd() override;
  void ShowAutoRun(bool on) override;
  bool PressRunning() const override;
  void ApplyAutoRun(bool wish, bool atStart) override;
  void EndMessageLoop() override;
  void EndProcess() override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowAbout();
  // A hotkey pressed: its slot's text goes to the window in front, through the press gate.
  void HotKeyPressed(WPARAM id);
  // The settings file's timer: the controller looks at the file.
  void TakeSettingsFileChange();
  // The character a row's combination takes from the user's keyboard layouts, judged only while
  // the rows exist (their marks are seen only then).
  std::optional<TakenCharacter> TakenCharacterOf(ShortCut code);
  // The rows' marks judged against the keyboard layouts installed now: at once when `always`,
  // else only when the layouts changed since they were last read.
  void FollowKeyboardLayouts(bool always);
  // Starts the watch of the data folder, or keeps trying while the folder is missing.
  void RestartSettingsWatch();

  // The parts the window works with
  IFileSystem& fs_;
  LanguageManager& lang_;
  SettingsStore& store_;
  HotKeyTable& hotKeys_;
  PressRunner& pressRunner_;
  AltGrCheck altGr_;

  std::function<void()> releaseInstance_;

  // One press at a time: what the tray and the window would do meanwhile waits for it.
  PressGate presses_;

  // The data folder, watched for changes of the settings file by other programs.
  std::u16string settingsFolder_;
  win32::FolderWatch settingsWatch_;

  // The message by which a second start asks this copy to open its settings window.
  UINT openSettingsMessage_ = 0;

  SettingsController controller_{store_, *this};
  SettingsView view_;
  TrayController tray_;
};

}  // namespace quilvex
