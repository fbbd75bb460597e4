#pragma once
// The table of Windows locale identifiers (LCIDs) by which the Language submenu names a
// language: the English name of the language without country or region.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quilvex {

struct LocaleRow {
  std::int32_t lcid;
  std::u16string_view code;          // culture code, such as "en-US"
  std::u16string_view cultureName;   // such as "English (United States)"
  std::u16string_view languageName;  // such as "English": what the menu shows
  std::u16string_view nativeName;    // the language's own name for itself
};

// All rows, in ascending LCID order (273 rows).
std::span<const LocaleRow> LocaleTable();

// The row of an LCID, or nullptr when the table lacks it.
const LocaleRow* FindLocale(std::int32_t lcid);

// The language name of an LCID; an LCID the table lacks is shown as its decimal digits.
std::u16string LanguageNameOf(std::int32_t lcid);

}  // namespace quilvex
