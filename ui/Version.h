#pragma once
// The version text and the About box's text. Portable: the Win32 side that reads the version
// resource is Version_win.h.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quilvex {

// Fills the integer placeholders of a format that may come from a translator. Only "%d" is a
// placeholder: the first n of them take the n values in order, "%%" stands for one "%", and
// everything else, including any further "%d" and every other "%" sequence ("%s", "%5d", a
// lone "%" at the end), is shown as it stands. So a badly translated text can never read a
// missing argument or crash; at worst it shows its placeholders.
std::u16string FormatIntegers(std::u16string_view format, std::initializer_list<long long> values);

// Trims the trailing ".0" groups of a dotted version text: when the text is longer than four
// characters, a final ".0" is removed, and then once more from what is left. The length is
// tested once, before both passes, so 1.0.0.0 becomes 1.0 (never fewer than two groups),
// 2.1.0.0 becomes 2.1 and 1.2.0.10 stays as it is.
std::u16string TrimVersion(std::u16string t);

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
  int slotCount = 0;            // SlotCount
};

// The About box's text: line breaks are single CR characters; only Spinfo1 is read as a format
// (through FormatIntegers), every other piece is taken literally.
std::u16string AboutText(const AboutTexts& texts);

// A text cut to at most maxUnits UTF-16 units for a fixed-size field of the notification area.
// A surrogate pair is never split: a high surrogate left alone at the end is dropped too.
std::u16string CutText(std::u16string_view text, std::size_t maxUnits);

}  // namespace quilvex
