#pragma once
// The start-up sequence of the program, once its main window exists: where it runs from and keeps
// its settings, the language files, the autorun state, the settings themselves and their hotkeys,
// and the watch of the settings file.

#include "app/SettingsWatch_win.h"
#include "base/FileSystem.h"
#include "i18n/LanguageManager.h"
#include "settings/SettingsStore.h"
#include "ui/MainWindow_win.h"
#include "ui/SettingsController.h"

namespace quilvex {

struct StartupParts {
  MainWindow& window;
  SettingsController& controller;
  SettingsWatch& watch;
  LanguageManager& lang;
  SettingsStore& store;
  IFileSystem& fs;
};

// Runs the sequence. Steps that cannot be done are skipped (a language file that cannot be read
// leaves the Language submenu empty, say); a load of the settings that fails leaves the hotkeys of
// the slots the store knows working and then passes its error on.
void RunStartup(const StartupParts& parts);

}  // namespace quilvex
