#pragma once
// The settings file: converts between its INI document and the Settings value. The file is read
// again by every operation and never held between them; a save merges into what the file holds
// at that moment, so keys and sections of other programs and of hand edits stay.

#include <array>
#include <cstdint>
#include <string>

#include "base/FileSystem.h"
#include "engine/Settings.h"
#include "settings/IniDocument.h"

namespace quilvex {

// The file's name in the data folder, and the data folder's name under the application data.
inline constexpr std::u16string_view kSettingsFileName = u"quilvex.ini";
inline constexpr std::u16string_view kDataFolderName = u"TQ Quilvex";

// Which parts of a value a save writes; the others keep what the file holds.
struct SettingsParts {
  bool method = true;
  std::array<bool, SlotCount + 1> slots = AllSlots();  // indexed by slot number
  bool language = true;

  static SettingsParts All() { return {}; }
  static SettingsParts None() {
    SettingsParts p;
    p.method = false;
    p.slots.fill(false);
    p.language = false;
    return p;
  }

 private:
  static std::array<bool, SlotCount + 1> AllSlots() {
    std::array<bool, SlotCount + 1> all{};
    all.fill(true);
    return all;
  }
};

class SettingsFile {
 public:
  SettingsFile(IFileSystem& fs, std::u16string settingsPath, NameFolding fold = AsciiUpperCase);

  // The value the file holds. A missing file, section or key gives the default: method 3 (also
  // for a number outside the list), empty slots, and `currentLanguage` for the language. A slot's
  // text loses its blanks at both ends and is cut at a NUL (a text box shows no more), and its
  // code is what a hotkey box makes of the number's low 16 bits. Throws Error when the file cannot
  // be read or decoded.
  Settings Load(std::int32_t currentLanguage);

  // Merges the parts of `value` that `parts` names into the file's present content and writes
  // it. Throws Error when the file cannot be read (then nothing is written) or written (then the
  // file stays as it was).
  void Save(const Settings& value, const SettingsParts& parts = SettingsParts::All());

  // Merges the language alone into the file.
  void SaveLanguageID(std::int32_t lcid);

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
