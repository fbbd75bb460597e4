#pragma once
// The owner of the program's settings while it runs: the Settings value, whether it holds edits
// the file does not have yet (the edit state the Save and Cancel changes buttons show), and the
// user's wish to start with Windows (the check mark of the tray menu shows it). The settings
// window shows the value and reports the user's edits here; the hotkey passes read it.

#include <cstdint>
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

  // The user's edits: each makes the state changed and is remembered per field (each slot's
  // text, each slot's hotkey, the method), so that a save writes it and a change of the file on
  // disk does not take it away.
  void EditSlotText(int slot, std::u16string text);
  void EditSlotHotKey(int slot, ShortCut code);
  void EditMethod(InsertionMethod method);

  // The current language. Not an edit of the window: a choice is saved on its own
  // (SaveLanguage); until then it counts as the user's, like the other fields.
  void SetLanguage(std::int32_t lcid);

  // Empties the slots, then takes the file's value (the language defaults to `currentLanguage`)
  // and leaves the state saved with no field edited, however the reading ends. When the file
  // cannot be read, the slots stay empty, the method and the language stay as they were, the
  // failure passes on, and until the file is read again a save writes only the fields the user
  // sets from then on (see Save).
  void Load(std::int32_t currentLanguage);

  // Merges the fields the user edited since the last load or save into what the file holds now;
  // every other field keeps the file's value, or (while the file holds none) takes the value's,
  // and after a failed load is left as the file has it. Then the value is what the file holds and
  // the state is saved. A failure leaves the value, the edits and the state as they were.
  void Save();

  // Empties every slot's text and hotkey and leaves the state saved; the file is not touched, but
  // every slot counts as edited (a later save writes them, a change on disk keeps them empty).
  void Clear();

  // Merges the current language alone into the file; the other edits and the edit state stay.
  void SaveLanguage();

  // The file may have changed on disk (another program, a hand edit). When it holds other bytes
  // than this program last read or wrote, every field the user has not edited takes the file's
  // value, as a load would, and the edited ones stay; a missing file is taken for a file being
  // replaced and changes nothing. Returns whether the value changed. Throws Error when the file
  // cannot be read (a file in the middle of a write: the caller tries again a moment later).
  bool TakeFileChange(std::int32_t currentLanguage);

  // Removes what an interrupted write of the settings file left beside it.
  void RemoveWriteLeftovers();

  // Whether the value stands for the file: false after a failed load, until the file is read or
  // written again.
  bool HoldsTheFile() const { return holdsFile_; }

  // The fields the user has edited since the value last stood for the file.
  const SettingsParts& Edits() const { return edits_; }

  // Edit state: true while the value holds edits the file does not have.
  bool Changed() const { return changed_; }

  // Start with Windows: whether the Run value existed at start-up, and the user's wish now.
  void SetAutoRunAtStart(bool on) { autoRunAtStart_ = autoRunWish_ = on; }
  bool AutoRunAtStart() const { return autoRunAtStart_; }
  bool AutoRunWish() const { return autoRunWish_; }
  void SetAutoRunWish(bool on) { autoRunWish_ = on; }

 private:
  SettingsFile File();

  IFileSystem& fs_;
  NameFolding fold_;
  std::u16string path_;
  Settings value_;
  bool changed_ = false;
  SettingsParts edits_ = SettingsParts::None();
  bool holdsFile_ = true;
  // The file's bytes as this program last read or wrote them: a change notification that finds
  // them again is this program's own write.
  std::string knownBytes_;
  bool autoRunAtStart_ = false;
  bool autoRunWish_ = false;
};

}  // namespace quilvex
