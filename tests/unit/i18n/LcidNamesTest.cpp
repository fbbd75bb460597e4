/*
 * Checks the lookup from numeric locale identifiers to language names, and the table of locales
 * behind it. Sample identifiers pin the displayed names, including the fallback to plain digits,
 * and a walk over the table then ties each row to the lookup by identifier.
 */
#include "i18n/LcidNames.h"

#include <gtest/gtest.h>

#include <set>

#include "base/Unicode.h"

namespace quilvex {
namespace {

TEST(LcidNames, NamesTheLanguageWithoutRegion) {
  const std::vector<std::pair<std::int32_t, std::u16string>> cases = {
      {1033, u"English"},         {2057, u"English"}, {1049, u"Russian"},
      {1031, u"German"},          {2052, u"Chinese"}, {3098, u"Serbian (Cyrillic)"},
      {2074, u"Serbian (Latin)"}, {1028, u"Chinese"}, {3079, u"German"}};
  for (const auto& [lcid, name] : cases) {
    SCOPED_TRACE(lcid);
    EXPECT_EQ(LanguageNameOf(lcid), name);
  }
}

TEST(LcidNames, UnknownIdentifiersAreShownAsDecimalDigits) {
  EXPECT_EQ(LanguageNameOf(12345), u"12345");
  EXPECT_EQ(LanguageNameOf(-7), u"-7");
  EXPECT_EQ(FindLocale(12345), nullptr);
}

TEST(LcidNames, TableRowsAreCompleteAndUnique) {
  const auto table = LocaleTable();
  EXPECT_EQ(table.size(), 273u);
  std::set<std::int32_t> ids;
  std::set<std::u16string_view> codes;
  for (const auto& row : table) {
    SCOPED_TRACE(row.lcid);
    EXPECT_TRUE(ids.insert(row.lcid).second);
    EXPECT_TRUE(codes.insert(row.code).second);
    EXPECT_FALSE(row.cultureName.empty());
    EXPECT_FALSE(row.languageName.empty());
    EXPECT_FALSE(row.nativeName.empty());
    // Compares addresses, not contents: the lookup must return this very row, so the table has to
    // be handed out as a view of the same storage the lookup searches, not as a copy.
    EXPECT_EQ(FindLocale(row.lcid), &row);
  }
  const auto* ru = FindLocale(1049);
  ASSERT_NE(ru, nullptr);
  EXPECT_EQ(ru->code, u"ru-RU");
  EXPECT_EQ(ru->cultureName, u"Russian (Russia)");
  EXPECT_EQ(ru->nativeName, u"русский");
}

}  // namespace
}  // namespace quilvex
