#pragma once
// TForm1, the program's one main window: the hidden settings window with the
// tool bar, the method box and the 100 slot rows; the owner of the tray icon
// and menu, the hotkeys and the language texts. Its methods are the program's
// operations; it is where the subsystems meet.

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HotKeys.h"
#include "engine/Slots.h"
#include "engine/TextInsertion.h"
#include "i18n/LanguageManager.h"
#include "settings/EditsSinceFailedLoad.h"
#include "settings/SettingsHost.h"
#include "ui/HotKeyMarks_win.h"
#include "ui/WindowFit.h"
#include "win32/Handles.h"
#include "win32/ScrollBox.h"
#include "win32/Window.h"

namespace quilvex {

class Win32FileSystem;
class Win32Desktop;
class Win32HotKeyHost;
class TrayIcon;
class TrayMenu;

class TForm1 final : public win32::Window,
                     public ISettingsHost,
                     public ISlotSource,
                     public ITranslationTarget {
 public:
  static constexpr const wchar_t* kClassName = L"TForm1";

  TForm1();
  ~TForm1() override;

  // Creates the window hidden, with the controls of its design and the tray
  // icon, then runs FormCreate; an error escaping FormCreate is shown by the
  // default error display and the window lives on. Throws Error only when the
  // window itself cannot be created.
  void CreateForm();

  // The message loop's hook for the dialog keys (Tab, Shift+Tab) of the
  // settings window.
  bool PreTranslateMessage(MSG& msg);

  // Whether the window has closed for good (the message loop is to end).
  bool Closed() const { return closed_; }

  // --- start-up, showing and hiding (settings window)
  void FormCreate();
  void HideToTray();
  void ShowSettings();
  void ApplicationEvents1Minimize();
  void edtKeyPress(HWND sender, wchar_t& key);

  // --- editing state and closing
  void Edit1Change();
  // A row's text or hotkey changed (by the user, unless a load is filling the rows).
  void SlotEdited(int slot);
  void ToolButton2Click();  // Save
  void ToolButton1Click();  // Clear
  void ToolButton3Click();  // Cancel changes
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

  // --- ISettingsHost / ISlotSource
  bool HasSlotRow(int slot) override;
  std::u16string SlotText(int slot) override;
  void SetSlotText(int slot, const std::u16string& text) override;
  ShortCut SlotHotKey(int slot) override;
  void SetSlotHotKey(int slot, std::int64_t code) override;
  int MethodIndex() override;
  void SetMethodIndex(int index) override;
  void SetMethodTag(int tag) override;
  void SetLoading(bool loading) override;
  void MarkSaved(bool saved) override;
  std::int32_t CurrentLanguageId() override;
  void SetCurrentLanguage(std::int32_t lcid) override;
  std::u16string Constant(std::u16string_view name) override;
  bool HasHotKeyBox(int slot) override;
  bool HasTextBox(int slot) override;

  // --- ITranslationTarget
  void ApplyProperty(int id, const std::u16string& text) override;

  // --- state others read
  bool Loading() const { return loading_; }
  bool ExitRequested() const { return exitRequested_; }
  const std::u16string& ExePath() const { return exePath_; }
  const std::u16string& DataPath() const { return dataPath_; }
  const std::u16string& SettingsFile() const { return settingsFile_; }
  HWND SlotGroup(int slot) const { return SlotGroups[static_cast<size_t>(slot)]; }
  HWND SlotEdit(int slot) const { return SlotEdits[static_cast<size_t>(slot)]; }
  HWND SlotLabel(int slot) const { return SlotLabels[static_cast<size_t>(slot)]; }
  HWND SlotHotKeyBox(int slot) const { return SlotHotKeys[static_cast<size_t>(slot)]; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateDesignControls();
  void RecordBuiltInTexts();
  void CreateRows();
  void BuildLanguageMenu();
  void ApplyFont();
  bool FitToWorkArea(layout::Placement placement);
  void OnWorkAreaChanged();
  void Layout();
  void LayoutToolBar();
  void SetToolButtonText(int id, const std::u16string& text);
  void SetLabelCaption(HWND label, const std::u16string& caption);
  void SetMethodItems(const std::u16string& lines);
  void OnCommand(WORD id, WORD code, HWND control);
  void OnTrayCallback(LPARAM lParam);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  // The rows' hotkey marks: what the last registration pass found, or what the rows' current
  // combinations would find now (the settings window is open, the hotkeys released).
  void ShowHotKeyOutcomes();
  void CheckHotKeyMarks();
  void ControlFocused(HWND control);
  void RestoreFocus();
  std::unique_ptr<class SettingsFile> MakeSettingsFile();

  static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK HotKeyProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  // Paths, flags
  std::u16string exePath_;
  std::u16string dataPath_;
  std::u16string settingsFile_;
  bool loading_ = false;
  bool exitRequested_ = false;
  bool autoRunWasOn_ = false;
  bool closed_ = false;

  // Window state: the recorded minimized state while hidden, and whether it was
  // ever shown.
  bool recordedMinimized_ = false;
  bool shownOnce_ = false;
  int dpi_ = 96;
  int methodTag_ = 0;
  // What the user set since a load of the settings file failed; a save merges only that.
  EditsSinceFailedLoad editsSinceFailedLoad_;
  // Set when the save the user asked for while closing failed (the close was refused).
  bool saveFailedOnClose_ = false;
  HWND lastFocus_ = nullptr;  // the control that had the focus when the window lost it

  // Controls of the design
  HWND toolBar_ = nullptr;
  win32::ScrollBox scrollBox_;
  HWND groupBox1_ = nullptr;
  HWND method_ = nullptr;
  win32::UniqueFont font_;
  win32::UniqueImageList toolImages_;
  std::u16string toolCaptions_[3];  // Save, Clear, Cancel changes
  std::u16string rowStringText_;    // what the rows show: "Sstring" and "Shotkey" + ":"
  std::u16string rowHotkeyText_;
  std::u16string labelCaption_;  // the rows' label caption and its width at the density
  int labelWidth_ = 0;
  std::u16string balloonTitle_;
  std::u16string balloonHint_;

  // The row tables, indexed by slot number 1..SlotCount (entry 0 unused).
  std::array<HWND, SlotCount + 1> SlotGroups{};
  std::array<HWND, SlotCount + 1> SlotEdits{};
  std::array<HWND, SlotCount + 1> SlotLabels{};
  std::array<HWND, SlotCount + 1> SlotHotKeys{};
  HotKeyMarks hotKeyMarks_;

  // Subsystems
  LanguageManager lang_;
  std::unique_ptr<Win32FileSystem> fs_;
  std::unique_ptr<Win32HotKeyHost> hotKeyHost_;
  std::unique_ptr<HotKeyTable> hotKeys_;
  std::unique_ptr<Win32Desktop> desktop_;
  std::unique_ptr<TextInsertion> insertion_;
  std::unique_ptr<TrayIcon> trayIcon_;
  std::unique_ptr<TrayMenu> trayMenu_;
  std::vector<std::int32_t> languageItems_;  // the LCID of each Language submenu item
  UINT taskbarCreated_ = 0;
};

// The one main window, set while it is created, before FormCreate runs.
extern TForm1* Form1;

}  // namespace quilvex
