#pragma once
// The program's version as text: the four groups of a file version, dotted, and the short form
// that drops trailing ".0" groups.

#include <array>
#include <string>

namespace quilvex {

// The four groups of a file version: major, minor, release, build.
using VersionGroups = std::array<unsigned, 4>;

// The groups joined by dots: "1.0.3.6".
std::u16string DottedVersion(const VersionGroups& groups);

// Trims the trailing ".0" groups of a dotted version text: when the text is longer than four
// characters, a final ".0" is removed, and then once more from what is left. The length is
// tested once, before both passes, so 1.0.0.0 becomes 1.0 (never fewer than two groups),
// 2.1.0.0 becomes 2.1 and 1.2.0.10 stays as it is.
std::u16string TrimVersion(std::u16string t);

}  // namespace quilvex
