/*
 * Brings a newly created main window into working state in one ordered pass. Steps wrapped in
 * Optional note a failure and let the next step run; an error from any other step reaches the
 * caller. The two folders found first feed the language files, the settings path and the watch.
 */
#include "app/Startup_win.h"

#include <shlobj.h>

#include "base/Swallowed.h"
#include "settings/SettingsFile.h"
#include "win32/AutoRunRegistry.h"
#include "win32/FileVersion.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

// Runs a step whose failure the program lives without.
template <typename F>
void Optional(std::string_view where, F&& step) noexcept {
  try {
    step();
  } catch (...) {
    NoteSwallowed(where);
  }
}

}  // namespace

void RunStartup(const StartupParts& parts) {
  MainWindow& window = parts.window;
  std::u16string exeFolder;
  std::u16string dataFolder;
  Optional("the start-up: the program's folder", [&] { exeFolder = win32::ExeFolder(); });
  // A throw here leaves dataFolder empty, and Watch then starts no folder watch.
  Optional("the start-up: the data folder", [&] {
    dataFolder = win32::SettleDataPath(win32::GetSpecialFolder(window.Handle(), CSIDL_APPDATA),
                                       kDataFolderName, exeFolder);
  });
  Optional("the start-up: the language files", [&] {
    parts.lang.RegisterLanguageFiles(parts.fs, exeFolder, u"*.lng");
    window.ListLanguages();
  });
  window.ShowLanguageTexts();
  Optional("the start-up: the autorun value", [&] {
    parts.controller.ShowAutoRunAtStart(win32::ReadAutoRun(win32::RunningExePath()));
  });
  parts.store.SetPath(dataFolder + std::u16string(kSettingsFileName));
  // Both calls share one step, so a throw while removing leftovers skips the watch too.
  Optional("the start-up: the settings file's leftovers and the folder's watch", [&] {
    parts.store.RemoveWriteLeftovers();
    parts.watch.Watch(dataFolder);
  });
  ::SetWindowTextW(window.Handle(), win32::W(u"TQ Quilvex " + win32::GetAppVersion()));
  parts.controller.Start();
}

}  // namespace quilvex
