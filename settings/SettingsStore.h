#pragma once
// The owner of the program's settings while it runs: the Settings value, whether it holds edits
// the file does not have yet (the edit state the Save and Cancel changes buttons show), and the
// user's wish to start with Windows (the check mark of the tray menu shows it). The settings
// window shows the value and reports the user's edits here; the hotkey passes read it.

#include <cstdint>
#include <memory>
#include <string>

#include "base/FileSystem.h"
#include "engine/Settings.h"
#include "settings/SettingsFile.h"

namespace quilvex {

class SettingsStore {
 public:
  explicit SettingsStore(IFileSystem& fs, NameFolding fold = AsciiUpperCase);

  // The settings file's full path; set once the data folder is known.
  void SetPath(std::u16string path) { path_ = std::move(path); }
  const std::u16string& Path() const { return path_; }
  bool FileExists();

  const Settings& Value() const { return value_; }

  // The user's edits: each makes the state changed.
  void EditSlotText(int slot, std::u16string text);
  void EditSlotHotKey(int slot, ShortCut code);
  void EditMethod(int method);

  // The current language. Not an edit: a choice is saved on its own (SaveLanguage).
  void SetLanguage(std::int32_t lcid);

  // Empties the slots, then takes the file's value (the language defaults to `currentLanguage`)
  // and leaves the state saved, however the reading ends. When the file cannot be read, the slots
  // stay empty, the method and the language stay as they were, the failure passes on, and until
  // a load succeeds a save writes only what the user sets from then on (see Save).
  void Load(std::int32_t currentLanguage);

  // Merges the value into the file; the state is saved only once the write succeeded. After a
  // failed load only the slots edited or cleared since, the method if it was chosen and the
  // language if it was changed are written: the rest of the file keeps what it holds.
  void Save();

  // Empties every slot's text and hotkey and leaves the state saved; the file is not touched.
  void Clear();

  // Merges the current language alone into the file; the edit state stays as it is.
  void SaveLanguage();

  // Whether the value stands for the file: false after a failed load, until a load succeeds.
  bool HoldsTheFile() const { return !ownParts_; }

  // Edit state: true while the value holds edits the file does not have.
  bool Changed() const { return changed_; }

  // Start with Windows: whether the Run value existed at start-up, and the user's wish now.
  void SetAutoRunAtStart(bool on) { autoRunAtStart_ = autoRunWish_ = on; }
  bool AutoRunAtStart() const { return autoRunAtStart_; }
  bool AutoRunWish() const { return autoRunWish_; }
  void SetAutoRunWish(bool on) { autoRunWish_ = on; }

 private:
  SettingsFile File();
  void MarkOwn(int slot);

  IFileSystem& fs_;
  NameFolding fold_;
  std::u16string path_;
  Settings value_;
  bool changed_ = false;
  // After a failed load: the parts of the value the user has set since, the only ones a save
  // may write. Unset while the value reflects the file.
  std::unique_ptr<SettingsParts> ownParts_;
  bool autoRunAtStart_ = false;
  bool autoRunWish_ = false;
};

}  // namespace quilvex
