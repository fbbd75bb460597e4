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
  std::u16string spinfo1;  // the constants Spinfo1..Spinfo4 in the current language;
  std::u16string spinfo2;  // Spinfo1 unformatted: its "%d" receives slotCount
  std::u16string spinfo3;
  std::u16string spinfo4;
  std::u16string settingsFile;  // full path of the settings file, shown unchanged
  int slotCount = 0;            // kSlotCount
};

// The About box's text: line breaks are single CR characters; only Spinfo1 is read as a format
// (through FormatIntegers), every other piece is taken literally.
std::u16string AboutText(const AboutTexts& texts);

}  // namespace quilvex
