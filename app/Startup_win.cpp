#include "app/Startup_win.h"

#include <shlobj.h>

#include "settings/SettingsFile.h"
#include "win32/AutoRunRegistry.h"
#include "win32/FileVersion.h"
#include "win32/Paths.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

// Runs a step whose failure the program lives without.
template <typename F>
void Optional(F&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

void RunStartup(TForm1& form, LanguageManager& lang, SettingsStore& store, IFileSystem& fs) {
  std::u16string exeFolder;
  std::u16string dataFolder;
  Optional([&] { exeFolder = win32::ExeFolder(); });
  Optional([&] {
    dataFolder = win32::SettleDataPath(win32::GetSpecialFolder(form.Handle(), CSIDL_APPDATA),
                                       kDataFolderName, exeFolder);
  });
  Optional([&] {
    lang.RegisterLanguageFiles(fs, exeFolder, u"*.lng");
    form.Tray().AddLanguages(lang);
  });
  form.ShowLanguageTexts();
  Optional([&] {
    store.SetAutoRunAtStart(win32::ReadAutoRun(win32::RunningExePath()));
    form.Tray().ShowAutoRun(store.AutoRunWish());
  });
  store.SetPath(dataFolder + std::u16string(kSettingsFileName));
  Optional([&] {
    store.RemoveWriteLeftovers();
    form.WatchSettingsFolder(dataFolder);
  });
  ::SetWindowTextW(form.Handle(), win32::W(u"TQ Quilvex " + win32::GetAppVersion()));
  form.Controller().LoadAndRegister();
  if (!store.FileExists())
    form.Tray().ShowFirstStartBalloon();
}

}  // namespace quilvex
