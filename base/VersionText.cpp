#include "base/VersionText.h"

#include "base/Unicode.h"

namespace quilvex {

std::u16string DottedVersion(const VersionGroups& groups) {
  std::u16string text;
  for (const unsigned group : groups) {
    if (!text.empty()) {
      text += u'.';
    }
    text += IntToText(group);
  }
  return text;
}

std::u16string TrimVersion(std::u16string t) {
  // One length test for both passes: the second pass looks at what the first one left, so
  // "1.0.0.0" loses two groups and stops at "1.0".
  if (t.size() > 4) {
    for (int pass = 0; pass < 2; ++pass) {
      if (t.size() >= 2 && t.compare(t.size() - 2, 2, u".0") == 0) {
        t.erase(t.size() - 2);
      }
    }
  }
  return t;
}

}  // namespace quilvex
