#pragma once
// The composition root: builds the program's parts in the order they depend on each other (the
// file system, the language manager with the built-in texts, the settings store, the desktop's
// ports and the keyboard layouts, the hotkey table and the press runner), the press path and the
// main window, the settings controller that the window shows, and the watch of the settings file.

#include <windows.h>

#include <functional>

#include "app/PressPath_win.h"
#include "app/SettingsWatch_win.h"
#include "engine/HotKeys.h"
#include "engine/Ports.h"
#include "engine/Press.h"
#include "i18n/LanguageManager.h"
#include "settings/SettingsStore.h"
#include "ui/MainWindow_win.h"
#include "ui/SettingsController.h"
#include "win32/HotKeyHost.h"
#include "win32/SystemDesktop.h"
#include "win32/Win32FileSystem.h"
#include "win32/Win32KeyboardLayouts.h"

namespace quilvex {

class Application {
 public:
  // Builds the parts and the window object; throws Error when the built-in texts are missing. The
  // rows' marks judge the keyboard layouts the system has, or those of `layouts`; the presses go
  // through the system's desktop, or through `desktop`.
  Application();
  explicit Application(IKeyboardLayouts& layouts);
  explicit Application(const DesktopPorts& desktop);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  // The window goes first, while every part it routes to is there.
  ~Application();

  // Creates the main window hidden, with its tray icon, then runs its start-up sequence (errors
  // of that are shown and the program lives on). Throws Error when the window cannot be created.
  void Start();

  MainWindow& Window() { return window_; }
  SettingsController& Controller() { return controller_; }
  SettingsWatch& Watch() { return settingsWatch_; }

 private:
  Application(IKeyboardLayouts& layouts, const DesktopPorts& desktop);

  win32::Win32FileSystem fs_;
  LanguageManager lang_;
  SettingsStore store_;
  // The one owner of the user's keyboard layouts, handed to the rows' marks and the presses.
  win32::Win32KeyboardLayouts systemLayouts_;
  win32::SystemDesktop desktop_;
  win32::Win32HotKeyHost hotKeyHost_;
  HotKeyTable hotKeys_;
  PressRunner pressRunner_;
  PressPath presses_;
  MainWindow window_;
  SettingsController controller_;  // after the window, whose views it shows
  SettingsWatch settingsWatch_;
};

}  // namespace quilvex
