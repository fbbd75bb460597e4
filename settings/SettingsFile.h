#pragma once
// The settings file: converts between its INI document and the Settings value. The file is read
// again by every operation and never held between them; a save merges into what the file holds
// at that moment, so keys and sections of other programs and of hand edits stay.
//
// A slot's text is kept under "Text" as it is. A text that begins or ends with a blank (any
// character up to U+0020), or is made of blanks alone, loses those blanks when the line is read,
// so its section also holds "ExactText": the whole text between double quotes, which the reading
// rules leave alone. "ExactText" counts only while it agrees with "Text" (the same text once the
// blanks at its ends are trimmed); a "Text" edited by hand that no longer agrees wins.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/FileSystem.h"
#include "engine/Settings.h"
#include "settings/IniDocument.h"

namespace quilvex {

// The file's name in the data folder, and the data folder's name under the application data.
inline constexpr std::u16string_view kSettingsFileName = u"quilvex.ini";
inline constexpr std::u16string_view kDataFolderName = u"TQ Quilvex";

// Fields of a settings value, each named or not: the fields a save writes from the value.
struct SettingsParts {
  bool method = true;
  std::array<bool, kSlotCount + 1> text = AllSlots();    // indexed by slot number
  std::array<bool, kSlotCount + 1> hotKey = AllSlots();  // indexed by slot number
  bool language = true;

  static SettingsParts All() { return {}; }
  static SettingsParts None() {
    SettingsParts p;
    p.method = false;
    p.text.fill(false);
    p.hotKey.fill(false);
    p.language = false;
    return p;
  }
  void SetSlot(int slot) {
    text.at(static_cast<std::size_t>(slot)) = true;
    hotKey.at(static_cast<std::size_t>(slot)) = true;
  }

  friend bool operator==(const SettingsParts&, const SettingsParts&) = default;

 private:
  static std::array<bool, kSlotCount + 1> AllSlots() {
    std::array<bool, kSlotCount + 1> all{};
    all.fill(true);
    return all;
  }
};

// What a save writes for the fields its parts do not name.
enum class OtherFields {
  // Each keeps the value the file holds, and takes the value's where the file holds none: the
  // file gets every key, as a save from scratch writes them.
  kFileOrValue,
  // Each keeps what the file holds, and stays missing where it is missing (the value does not
  // stand for the file: it could not be read).
  kFileOnly,
};

class SettingsFile {
 public:
  SettingsFile(IFileSystem& fs, std::u16string settingsPath, NameFolding fold = AsciiUpperCase);

  // The value the file holds. A missing file, section or key gives the default: method 3 (also
  // for a number outside the list), empty slots, and `currentLanguage` for the language. A slot's
  // text loses its blanks at both ends unless its exact form agrees, and its code is what a hotkey
  // box makes of the number's low 16 bits. Throws Error when the file cannot be looked for, read
  // or decoded, or holds a NUL character (what follows it would be lost).
  Settings Load(std::int32_t currentLanguage);

  // Merges the fields of `value` that `parts` names into the file's present content, the others
  // as `others` says, and writes it. Returns what the file holds now (the language defaults to
  // the value's). Throws Error when the file cannot be read (then nothing is written) or written
  // (then the file stays as it was).
  Settings Save(const Settings& value, const SettingsParts& parts = SettingsParts::All(),
                OtherFields others = OtherFields::kFileOrValue);

  // Merges the language alone into the file.
  void SaveLanguageID(std::int32_t lcid);

  // Whether there is a file. Throws Error when the file cannot be looked for (no access, a file
  // being deleted): that is no missing file.
  bool Exists();
  const std::u16string& Path() const { return path_; }

  // The bytes the last operation read or wrote; empty when there was no file.
  const std::string& Bytes() const { return bytes_; }

  // The value an INI document holds, read as Load reads the file.
  static Settings ValueOf(const IniDocument& doc, std::int32_t currentLanguage);

 private:
  IniDocument Read();
  void Write(const IniDocument& doc);

  IFileSystem& fs_;
  std::u16string path_;
  NameFolding fold_;
  std::string bytes_;
};

// The form "ExactText" takes for a text that needs it, and the text such a value stands for
// (none when the value is not of that form).
std::u16string ExactTextValue(std::u16string_view text);
std::optional<std::u16string> TextOfExactValue(std::u16string_view value);

// A slot's text is one line. Another program can still put a line break into a row (dictation, an
// accessibility tool): written raw, it would end the "Text" line, and what follows it would be read
// as a header or a key of its own. CR LF, a lone CR and a lone LF each become the line-break token.
std::u16string LineBreaksAsTokens(std::u16string_view text);

// Whether a slot's text loses something when it is read back from "Text" alone.
bool NeedsExactText(std::u16string_view text);

}  // namespace quilvex
