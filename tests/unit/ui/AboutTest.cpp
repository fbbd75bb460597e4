// The About box's text, assembled from its pieces with single-CR line breaks.
#include <gtest/gtest.h>

#include "base/Unicode.h"
#include "ui/About.h"
#include "ui/WebAddresses.h"

namespace quilvex {
namespace {

// Builds one set of English pieces, lets each test replace some of them, and compares AboutText
// with a text joined independently by Expected. Only the purpose is a format, taking slotCount for
// its number; the other pieces must appear as given. Expected therefore receives the purpose
// already filled in and does no formatting of its own.
AboutTexts EnglishTexts() {
  AboutTexts t;
  t.version = u"1.0.3.6";
  t.purpose =
      u"A program to quickly insert predefined text strings (max %d lines) to the clipboard and "
      u"to the active input field of various programs using global hotkeys.";
  t.methodHint =
      u"If you insert into the active input box does not work, try changing the settings of the "
      u"program method of insertion.";
  t.setUp =
      u"You must specify the text strings and keyboard shortcuts for inserting them in the "
      u"parameters \"TQ Quilvex\".";
  t.settingsFileLabel = u"File with program settings";
  t.settingsFile = u"C:\\users\\root\\AppData\\Roaming\\TQ Quilvex\\quilvex.ini";
  t.slotCount = 100;
  return t;
}

// s1 is the purpose as it should be shown, not t.purpose, so a wrong substitution in AboutText
// cannot be repeated here. The three blanks after setUp are part of the expected text.
std::u16string Expected(const AboutTexts& t, const std::u16string& s1) {
  return u"TQ Quilvex (x64) v." + t.version + std::u16string(kAboutRightsShort) + u"\r\r" + s1 +
         u"\r" + t.methodHint + u"\r" + t.setUp + u"   \r\rWeb: " +
         std::u16string(kWebsiteAddress) + u"\r\r" + t.settingsFileLabel + u":\r" + t.settingsFile +
         u"\r\r" + std::u16string(kAboutRightsNotice) +
         u"\r\rThird Party Components:\r- DKLang Localization Package (" +
         std::u16string(kLocalizationPackageAddress) + u")";
}

TEST(AboutText, EnglishPiecesInOrder) {
  const AboutTexts t = EnglishTexts();
  const std::u16string text = AboutText(t);
  EXPECT_EQ(text, Expected(t,
                           u"A program to quickly insert predefined text strings (max 100 lines) "
                           u"to the clipboard and to the active input field of various "
                           u"programs using global hotkeys."));
  EXPECT_EQ(text.find(u'\n'), std::u16string::npos) << "breaks are CR only";
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind(u"TQ Quilvex (x64) v.1.0.3.6", 0), 0u);
}

TEST(AboutText, EmptyVersionFollowsThePrefixDirectly) {
  AboutTexts t = EnglishTexts();
  t.version.clear();
  EXPECT_EQ(AboutText(t).rfind(u"TQ Quilvex (x64) v." + std::u16string(kAboutRightsShort), 0), 0u);
}

TEST(AboutText, OnlySpinfo1IsAFormat) {
  // Each piece except the purpose now holds percent signs. Formatting the joined text instead of
  // the purpose alone would turn the version "%d" into 100 and shorten the "%%" in the path.
  AboutTexts t = EnglishTexts();
  // Percent signs in the other pieces are text: a path with "%d" and "%%" shows unchanged.
  t.settingsFile = u"C:\\Users\\50%%off\\%d%s\\quilvex.ini";
  t.methodHint = u"100% %d";
  t.setUp = u"%s%n";
  t.settingsFileLabel = u"%%";
  t.version = u"%d";
  const std::u16string text = AboutText(t);
  // The carriage returns on both sides show that the path stands unchanged on a line of its own.
  EXPECT_NE(text.find(u"\r" + t.settingsFile + u"\r"), std::u16string::npos);
  EXPECT_EQ(text, Expected(t,
                           u"A program to quickly insert predefined text strings (max 100 lines) "
                           u"to the clipboard and to the active input field of various "
                           u"programs using global hotkeys."));
}

TEST(AboutText, TranslatedSpinfo1Variants) {
  struct Case {
    std::u16string purpose;
    std::u16string shown;
  };
  // The first %d takes the number and a later one stays, so "%d/%d" gives "100/%d". A %% becomes
  // one percent sign without using up the number: "100%% %d" gives "100% 100". Other signs, such
  // as %s or a lone %, are kept.
  const Case cases[] = {
      {u"Programm f\u00FCr bis zu %d Zeilen.", u"Programm f\u00FCr bis zu 100 Zeilen."},
      {u"%d", u"100"},
      {u"Sans nombre.", u"Sans nombre."},
      {u"%s lignes, %d max", u"%s lignes, 100 max"},
      {u"%d/%d", u"100/%d"},
      {u"100%% %d", u"100% 100"},
      {u"%", u"%"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EncodeUtf8(c.purpose));
    AboutTexts t = EnglishTexts();
    t.purpose = c.purpose;
    // Both sides use the same t, so only the purpose can differ. With an empty purpose the line
    // breaks around it are still expected.
    EXPECT_EQ(AboutText(t), Expected(t, c.shown));
  }
}

}  // namespace
}  // namespace quilvex
