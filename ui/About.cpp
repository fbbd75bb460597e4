/*
 * Appends fixed English lines and the caller's texts in display order; two CRs in a row leave an
 * empty line between blocks.
 */
#include "ui/About.h"

#include "i18n/TextFormat.h"
#include "ui/WebAddresses.h"

namespace quilvex {

std::u16string AboutText(const AboutTexts& texts) {
  static constexpr char16_t kCr = u'\r';
  std::u16string s;
  s += u"TQ Quilvex (x64) v.";
  // Version 2.0 gives "v.2.0 © 2026"; an empty one leaves "v. © 2026".
  s += texts.version;
  s += kAboutRightsShort;
  s += {kCr, kCr};
  s += FormatIntegers(texts.purpose, {texts.slotCount});
  s += kCr;
  s += texts.methodHint;
  s += kCr;
  s += texts.setUp;
  s += u"   ";
  s += {kCr, kCr};
  s += u"Web: ";
  s += kWebsiteAddress;
  s += {kCr, kCr};
  s += texts.settingsFileLabel;
  s += u":";
  s += kCr;
  s += texts.settingsFile;
  s += {kCr, kCr};
  s += kAboutRightsNotice;
  s += {kCr, kCr};
  s += u"Third Party Components:";
  s += kCr;
  s += u"- DKLang Localization Package (";
  s += kLocalizationPackageAddress;
  s += u")";
  return s;
}

}  // namespace quilvex
