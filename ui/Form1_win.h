#pragma once
// TForm1, the program's one main window and the coordinator of the operations the user sees:
// opening the settings, the close query, Save, Clear, Cancel changes, Exit, choosing a language.
// The settings live in the SettingsStore; the window's views (the tool bar, the method box, the
// slot rows, the tray icon and menu) show them. The tool bar and the rows are made the first
// time the settings window opens.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "engine/HotKeys.h"
#include "engine/Slots.h"
#include "engine/TextInsertion.h"
#include "i18n/LanguageManager.h"
#include "settings/SettingsStore.h"
#include "ui/HotKeyMarks_win.h"
#include "ui/MethodBox_win.h"
#include "ui/SlotRows_win.h"
#include "ui/ToolBar_win.h"
#include "ui/WindowFit.h"
#include "win32/FolderWatch.h"
#include "win32/Handles.h"
#include "win32/Window.h"

namespace quilvex {

class TrayIcon;
class TrayMenu;

// What the window works with, built by the program's composition root (app/).
struct FormParts {
  IFileSystem& fs;
  LanguageManager& lang;
  SettingsStore& store;
  HotKeyTable& hotKeys;
  TextInsertion& insertion;
};

class TForm1 final : public win32::Window, public ITranslationTarget, public SlotRows::Owner {
 public:
  static constexpr const wchar_t* kClassName = L"TForm1";

  explicit TForm1(const FormParts& parts);
  ~TForm1() override;

  // Creates the window hidden, with the tray icon; the tool bar and the rows wait for the first
  // opening. Throws Error when the window cannot be created.
  void CreateForm();
  // The start-up sequence (FormCreate); an error escaping it is shown by the default error
  // display and the window lives on.
  void Start();

  // The message loop's hook for the dialog keys (Tab, Shift+Tab) of the
  // settings window.
  bool PreTranslateMessage(MSG& msg);

  // The message loop waits for this handle beside the messages (null while there is none) and
  // calls SettingsFolderChanged when it is signalled: the data folder changed on disk.
  HANDLE SettingsWatchHandle() const { return settingsWatch_.WaitHandle(); }
  void SettingsFolderChanged();

  // Whether the window has closed for good (the message loop is to end).
  bool Closed() const { return closed_; }

  // --- start-up, showing and hiding (settings window)
  void FormCreate();
  void HideToTray();
  void ShowSettings();
  void ApplicationEvents1Minimize();

  // --- editing state and closing
  void Edit1Change();
  void ToolButton2Click();  // Save
  void ToolButton1Click();  // Clear
  void ToolButton3Click();  // Cancel changes
  void MethodChange();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  // Closes the main window: the close query, then FormClose and the end of the
  // message loop. Errors of the close query pass to the caller.
  void Close();

  // --- tray menu
  void mSettingsClick();
  void mExitClick();
  void N3Click();
  void N4Click();
  void Donate1Click();
  void LanguageItemClick(std::int32_t lcid);
  void WMQueryEndSession(LRESULT& result);
  void WMEndSession(bool ending);
  // What the program does to give up its single-instance name when the Windows session ends
  // (the process ends inside WMEndSession, before the message loop could return).
  void SetReleaseInstance(std::function<void()> release) { releaseInstance_ = std::move(release); }

  // --- operations of the other subsystems
  void LoadSettings();
  void SaveSettings();
  void ClearSettings();
  void SaveLanguageID();
  void RegisterHotKeys();
  void UnregisterHotKeys();
  void UpdateLanguageTexts();

  // --- message helpers: no owner window, the caption of Form1 as the title
  void ShowMessage(const std::u16string& text);
  bool ShowConfirm(const std::u16string& text);

  // --- the language's texts
  void SetCurrentLanguage(std::int32_t lcid);
  std::u16string Constant(std::u16string_view name) const;

  // --- ITranslationTarget
  void ApplyProperty(int id, const std::u16string& text) override;

  // --- SlotRows::Owner
  void RowEdited(int slot, bool hotKey) override;

  // --- state others read
  bool ExitRequested() const { return exitRequested_; }
  bool ViewsCreated() const { return toolBar_.Created(); }
  const std::u16string& ExePath() const { return exePath_; }
  const std::u16string& DataPath() const { return dataPath_; }
  const std::u16string& SettingsPath() const { return store_.Path(); }
  const Settings& Value() const { return store_.Value(); }
  bool Changed() const { return store_.Changed(); }
  HWND SlotGroup(int slot) const { return rows_.Frame(slot); }
  HWND SlotEdit(int slot) const { return rows_.Edit(slot); }
  HWND SlotLabel(int slot) const { return rows_.Label(slot); }
  HWND SlotHotKeyBox(int slot) const { return rows_.HotKeyBox(slot); }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateTray();
  void CreateViews();
  void ShowValue();
  void BuildLanguageMenu();
  void ApplyFont();
  bool FitToWorkArea(layout::Placement placement);
  void OnWorkAreaChanged();
  void Layout();
  void OnCommand(WORD id, WORD code, HWND control);
  void OnTrayCallback(LPARAM lParam);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  // The settings file as it is on disk now, for the fields the user has not edited.
  void TakeSettingsFileChange();
  // The views, the language and the hotkeys follow a value the store took from the file.
  void FollowStoreValue();
  // The rows' hotkey marks: what the last registration pass found, or what the current
  // combinations would find now (the settings window is open, the hotkeys released).
  void ShowHotKeyOutcomes();
  void CheckHotKeyMarks();
  void ControlFocused(HWND control);
  void RestoreFocus();
  const std::u16string& Text(int property) const;
  std::u16string RowStringText() const;
  std::u16string RowHotkeyText() const;

  // The parts the window works with
  IFileSystem& fs_;
  LanguageManager& lang_;
  SettingsStore& store_;
  HotKeyTable& hotKeys_;
  TextInsertion& insertion_;

  // Paths, flags
  std::u16string exePath_;
  std::u16string dataPath_;
  bool exitRequested_ = false;
  bool closed_ = false;
  bool shownOnce_ = false;
  std::function<void()> releaseInstance_;
  int dpi_ = 96;
  HWND lastFocus_ = nullptr;  // the control that had the focus when the window lost it
  bool hotKeysLive_ = false;  // the slots' hotkeys are registered (the settings window closed)

  // The data folder, watched for changes of the settings file by other programs, and how often
  // a file that could not be read has been tried since its last change.
  win32::FolderWatch settingsWatch_;
  int settingsReadTries_ = 0;

  // The current text of every translatable property: the views made later take theirs here.
  std::map<int, std::u16string> texts_;

  // Views
  ToolBar toolBar_;
  SlotRows rows_{*this};
  MethodBox method_;
  HotKeyMarks hotKeyMarks_;
  win32::UniqueFont font_;
  std::unique_ptr<TrayIcon> trayIcon_;
  std::unique_ptr<TrayMenu> trayMenu_;
  std::vector<std::int32_t> languageItems_;  // the LCID of each Language submenu item
  UINT taskbarCreated_ = 0;
};

}  // namespace quilvex
