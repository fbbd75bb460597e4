#pragma once
// The four operations between the settings file and the settings window: LoadSettings (file to
// window), SaveSettings (window to file), ClearSettings (empties the slot rows; the file is not
// touched) and SaveLanguageID (the language choice alone). The file is read again by every
// operation and never held between them.

#include <string>

#include "settings/EditsSinceFailedLoad.h"
#include "settings/FileSystem.h"
#include "settings/IniDocument.h"
#include "settings/SettingsHost.h"

namespace quilvex {

// The file's name in the data folder, and the data folder's name under the application data.
inline constexpr std::u16string_view kSettingsFileName = u"quilvex.ini";
inline constexpr std::u16string_view kDataFolderName = u"TQ Quilvex";

class SettingsFile {
 public:
  // `edits` (may be null) is kept by the caller across operations: a load records in it whether
  // the rows show the file, the operations record what the user set since a failed load, and a
  // save then merges only that into the file.
  SettingsFile(IFileSystem& fs, std::u16string settingsPath, NameFolding fold = AsciiUpperCase,
               EditsSinceFailedLoad* edits = nullptr);
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  // Empties the rows, then fills the method box, the rows and the language from the file.
  // `Loading` is on while the controls are filled and off again, with MarkSaved(true), however
  // the reading ends; a failure is passed on.
  void LoadSettings(ISettingsHost& host);
  // Merges the method, the rows and the language into the file's present content and writes it;
  // MarkSaved(true) only after the write succeeded. After a failed load only what the user set
  // since is merged (see EditsSinceFailedLoad).
  void SaveSettings(ISettingsHost& host);
  // Empties every row's text and hotkey. A failure is raised again as the constant "Serclear",
  // ":", CR and the failure's message.
  void ClearSettings(ISettingsHost& host);
  // Merges the current language alone into the file; MarkSaved is not called.
  void SaveLanguageID(ISettingsHost& host);

  bool Exists();
  const std::u16string& Path() const { return path_; }

 private:
  IniDocument Read();
  void Write(const IniDocument& doc);
  void ClearRows(ISettingsHost& host);

  IFileSystem& fs_;
  std::u16string path_;
  NameFolding fold_;
  EditsSinceFailedLoad ownEdits_;  // used when the caller keeps none
  EditsSinceFailedLoad& edits_;
};

}  // namespace quilvex
