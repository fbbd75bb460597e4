#pragma once
// The About box: its text, assembled from the version, the current language's constants and the
// settings file's path. Portable; the tray menu's About item shows it in a message box.

#include <string>
#include <string_view>

namespace quilvex {

// The rights notices of the About box: a short one right after the version on its first line,
// and a longer one above the credits.
inline constexpr std::u16string_view kAboutRightsShort = u" \u00A9 2026";
inline constexpr std::u16string_view kAboutRightsNotice =
    u"Copyright \u00A9 2026 TQ Quilvex developers. Free of charge, without any warranty.";

// What the About box shows besides its fixed English lines.
struct AboutTexts {
  std::u16string version;  // the trimmed version text (may be empty)
  // The About constants in the current language (Spinfo1..Spinfo4 in the language files):
  std::u16string purpose;     // what the program does; unformatted: its "%d" receives slotCount
  std::u16string methodHint;  // try another method when insertion does not work
  std::u16string setUp;       // where the texts and their hotkeys are set
  std::u16string settingsFileLabel;  // shown before ":" and the settings file's path
  std::u16string settingsFile;       // full path of the settings file, shown unchanged
  int slotCount = 0;                 // kSlotCount
};

// The About box's text: line breaks are single CR characters; only the purpose is read as a
// format (through FormatIntegers), every other piece is taken literally.
std::u16string AboutText(const AboutTexts& texts);

}  // namespace quilvex
