#pragma once
// The four operations between the settings file and the settings window: LoadSettings (file to
// window), SaveSettings (window to file), ClearSettings (empties the slot rows; the file is not
// touched) and SaveLanguageID (the language choice alone). The file is read again by every
// operation and never held between them.

#include <string>

#include "settings/FileSystem.h"
#include "settings/IniDocument.h"
#include "settings/SettingsHost.h"

namespace quilvex {

// The file's name in the data folder, and the data folder's name under the application data.
inline constexpr std::u16string_view kSettingsFileName = u"quilvex.ini";
inline constexpr std::u16string_view kDataFolderName = u"TQ Quilvex";

class SettingsFile {
 public:
  SettingsFile(IFileSystem& fs, std::u16string settingsPath, NameFolding fold = AsciiUpperCase);

  // Empties the rows, then fills the method box, the rows and the language from the file.
  // `Loading` is on while the controls are filled and off again, with MarkSaved(true), however
  // the reading ends; a failure is passed on.
  void LoadSettings(ISettingsHost& host);
  // Merges the method, the rows and the language into the file's present content and writes it;
  // MarkSaved(true) only after the write succeeded.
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

  IFileSystem& fs_;
  std::u16string path_;
  NameFolding fold_;
};

}  // namespace quilvex
