// The language files shipped beside quilvex.exe are complete and safe to show.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "base/Unicode.h"
#include "i18n/ConstantNames.h"
#include "i18n/LanguageFile.h"
#include "i18n/Properties.h"

namespace quilvex {
namespace {

// Binary mode keeps CR LF pairs as they are on disk; text mode on Windows would turn them into LF
// and break the line-end checks. A file that cannot be opened gives an empty string, which then
// fails the byte order mark check.
std::string ReadBinary(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts occurrences that do not overlap, since the search resumes after the whole match. The part
// must not be empty, or the search would never advance.
size_t Count(std::u16string_view text, std::u16string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + part.size()))
    ++n;
  return n;
}

TEST(ShippedLanguages, EveryFileTranslatesEveryPropertyAndConstant) {
  std::set<std::int32_t> languages;
  for (const auto& entry : std::filesystem::directory_iterator(QUILVEX_LANG_DIR)) {
    if (entry.path().extension() != ".lng")
      continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = ReadBinary(entry.path());
    ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
      }
      if (bytes[i] == '\r') {
        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
      }
    }
    ASSERT_TRUE(DecodeUtf8Strict(std::string_view(bytes).substr(3)).has_value());

    const LanguageFileContent content = ParseLanguageFile(bytes);
    EXPECT_TRUE(languages.insert(content.langId).second) << "LANGID repeats";
    EXPECT_NE(content.langId, 0);
    EXPECT_NE(content.langId, 1033);

    for (const auto& p : kTranslatableProperties) {
      SCOPED_TRACE(p.id);
      // Stops here when the property is absent, because at() on the next line would throw.
      ASSERT_TRUE(content.properties.contains(p.id));
      EXPECT_FALSE(content.properties.at(p.id).empty());
    }
    // With each expected id found above, equal sizes rule out extra ids in the file.
    EXPECT_EQ(content.properties.size(), kTranslatableProperties.size());
    const std::u16string& items = content.properties.at(kPropMethodItems);
    EXPECT_EQ(Count(items, u"\r\n"), 4u) << "five method items";
    // What the notification area can show.
    EXPECT_LE(content.properties.at(kPropTrayHint).size(), 127u);
    // Lengths are in UTF-16 units. Windows holds the balloon title in 64 units and its text in
    // 256, each including the terminating null.
    EXPECT_LE(content.properties.at(kPropBalloonTitle).size(), 63u);
    EXPECT_LE(content.properties.at(kPropBalloonHint).size(), 255u);

    std::set<std::u16string_view> names;
    for (const auto& c : content.constants) {
      names.insert(c.name);
      EXPECT_FALSE(c.text.empty()) << EncodeUtf8(c.name);
      // Only Spinfo1 (the slot count) and Shkdup (a row's number) are formatted: one %d and no
      // other directive.
      const bool formatted = c.name == kConstAboutPurpose || c.name == kConstHotKeySame;
      if (c.name == kConstHotKeyAltGr) {
        // The character and the layout's name: two text placeholders, in order or by index.
        EXPECT_EQ(Count(c.text, u"%"), 2u) << EncodeUtf8(c.name);
        // With exactly two percent signs, "%1:s: %0:s" passes, while "%s %0:s" fails both
        // alternatives.
        EXPECT_TRUE(Count(c.text, u"%s") == 2u ||
                    (Count(c.text, u"%0:s") == 1u && Count(c.text, u"%1:s") == 1u))
            << EncodeUtf8(c.name);
        continue;
      }
      // Counting the bare percent sign as well as "%d" catches stray ones: "100%" in an
      // unformatted text fails here.
      EXPECT_EQ(Count(c.text, u"%"), formatted ? 1u : 0u) << EncodeUtf8(c.name);
      EXPECT_EQ(Count(c.text, u"%d"), formatted ? 1u : 0u) << EncodeUtf8(c.name);
      // The protected-target balloon: what the notification area shows of a title and a text.
      if (c.name == kConstElevatedTitle) {
        EXPECT_LE(c.text.size(), 63u);
      }
      if (c.name == kConstElevatedText) {
        EXPECT_LE(c.text.size(), 255u);
      }
    }
    EXPECT_EQ(names, std::set<std::u16string_view>(kConstantNames.begin(), kConstantNames.end()));
  }
  // Also guards against an empty folder, where the loop would check nothing and pass.
  EXPECT_TRUE(languages.contains(1049)) << "Russian is shipped";
  EXPECT_TRUE(languages.contains(1031)) << "German is shipped";
}

}  // namespace
}  // namespace quilvex
