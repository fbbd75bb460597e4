// A save takes only the fields the user changed since the last load or save, and merges them into
// what the file holds at that moment; a change of the file on disk reaches the fields the user
// has not touched. One table of what happens between the load and the save (or the look at the
// file), against a file that another program may change meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Unicode.h"
#include "settings/SettingsStore.h"
#include "tests/support/SettingsRows.h"

namespace quilvex {
namespace {

using test::MemoryFileSystem;

const std::u16string kPath = u"C:\\Users\\u\\AppData\\Roaming\\TQ Quilvex\\quilvex.ini";

const std::string kFile =
    "\xEF\xBB\xBF[Settings]\r\nMethod=1\r\n\r\n"
    "[String1]\r\nText=one\r\nHotkey=16433\r\n\r\n"
    "[String2]\r\nText=two\r\nHotkey=16434\r\n\r\n"
    "[String3]\r\nText=three\r\nHotkey=16435\r\n\r\n"
    "[Params]\r\nLanguageID=1031\r\n\r\n";

// Slots 1..3, the method and the language, as a load reads them.
struct Fields {
  std::vector<std::u16string> texts;
  std::vector<int> hotKeys;
  int method = 0;
  int language = 0;

  static Fields Of(const Settings& v) {
    Fields f{{}, {}, static_cast<int>(v.method), v.language};
    for (int slot = 1; slot <= 3; ++slot) {
      f.texts.push_back(v.Slot(slot).text);
      f.hotKeys.push_back(v.Slot(slot).hotKey);
    }
    return f;
  }
  friend bool operator==(const Fields&, const Fields&) = default;
  friend void PrintTo(const Fields& f, std::ostream* os) {
    for (size_t i = 0; i < f.texts.size(); ++i)
      *os << "[" << EncodeUtf8(f.texts[i]) << "|" << f.hotKeys[i] << "] ";
    *os << "method " << f.method << " language " << f.language;
  }
};

struct Fixture : test::StoreOnFile {
  Fixture() : StoreOnFile(kPath, kFile) { store.Load(1033); }
  // Another program changes one value of the file (a hand edit, a synchronisation).
  void Outside(const std::u16string& section, const std::u16string& key,
               const std::u16string& value) {
    IniDocument doc;
    doc.LoadBytes(fs.files.at(kPath));
    doc.WriteString(section, key, value);
    fs.files[kPath] = doc.ToBytes();
  }
  void OutsideText(int slot, const std::u16string& text) {
    Outside(u"String" + IntToText(slot), u"Text", text);
  }
  Fields OnDisk() { return Fields::Of(SettingsFile(fs, kPath).Load(1033)); }
};

struct Case {
  const char* name;
  std::function<void(Fixture&)> actions;  // between the load and the save
  Fields saved;                           // what the file holds after the save
};

const Case kCases[] = {
    {"AnEditedTextKeepsTheFilesHotkey",
     [](Fixture& f) {
       f.Outside(u"String1", u"Hotkey", u"16449");
       f.store.EditSlotText(1, u"mine");
     },
     {{u"mine", u"two", u"three"}, {16449, 16434, 16435}, 1, 1031}},
    {"AnEditedHotkeyKeepsTheFilesText",
     [](Fixture& f) {
       f.OutsideText(1, u"theirs");
       f.store.EditSlotHotKey(1, 0x4041);
     },
     {{u"theirs", u"two", u"three"}, {0x4041, 16434, 16435}, 1, 1031}},
    {"AnOutsideChangeInAnotherSlotStays",
     [](Fixture& f) {
       f.store.EditSlotText(1, u"mine");
       f.OutsideText(3, u"synced");
     },
     {{u"mine", u"two", u"synced"}, {16433, 16434, 16435}, 1, 1031}},
    {"AnUnsavedEditWinsInItsOwnField",
     [](Fixture& f) {
       f.store.EditSlotText(2, u"mine");
       f.OutsideText(2, u"theirs");
       f.Outside(u"String2", u"Hotkey", u"0");
     },
     {{u"one", u"mine", u"three"}, {16433, 0, 16435}, 1, 1031}},
    {"TheMethodAndTheLanguageAlike",
     [](Fixture& f) {
       f.Outside(u"Settings", u"Method", u"0");
       f.Outside(u"Params", u"LanguageID", u"1049");
       f.store.EditMethod(InsertionMethod::kPasteMessage);
     },
     {{u"one", u"two", u"three"}, {16433, 16434, 16435}, 2, 1049}},
    {"ClearCountsAsAnEditOfEveryRow",
     [](Fixture& f) {
       f.OutsideText(3, u"synced");
       f.store.Clear();
       f.store.EditSlotText(1, u"after clear");
     },
     {{u"after clear", u"", u""}, {0, 0, 0}, 1, 1031}},
    {"NothingEditedWritesTheFileAsItIs",
     [](Fixture& f) { f.OutsideText(2, u"synced"); },
     {{u"one", u"synced", u"three"}, {16433, 16434, 16435}, 1, 1031}},
    // Where the file holds no value, the program's is written, as a first save does.
    {"AFileReplacedByAShorterOneGetsTheProgramsValues",
     [](Fixture& f) {
       f.fs.files[kPath] = "[String3]\r\nText=only three\r\n";
       f.store.EditSlotText(1, u"mine");
     },
     {{u"mine", u"two", u"only three"}, {16433, 16434, 16435}, 1, 1031}},
};

class FieldMerge : public ::testing::TestWithParam<Case> {};

TEST_P(FieldMerge, TheSaveKeepsWhatTheUserDidNotChange) {
  const Case& c = GetParam();
  Fixture f;
  c.actions(f);
  f.store.Save();
  EXPECT_EQ(f.OnDisk(), c.saved);
  // After the save the program holds what the file holds, with nothing left to save.
  EXPECT_EQ(Fields::Of(f.store.Value()), c.saved);
  EXPECT_FALSE(f.store.Changed());
  EXPECT_EQ(f.store.Edits(), SettingsParts::None());
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldMerge, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same situations, with the program looking at the changed file instead of saving: the
// fields the user has not edited take the file's values, the edited ones keep the user's, and
// nothing is written.
struct OutsideCase {
  const char* name;
  std::function<void(Fixture&)> actions;
  bool changed;  // whether the value changed
  Fields held;   // what the program holds afterwards
};

const OutsideCase kOutsideCases[] = {
    {"ANewTextInAnotherSlotIsTaken",
     [](Fixture& f) {
       f.store.EditSlotText(1, u"mine");
       f.OutsideText(3, u"synced");
     },
     true,
     {{u"mine", u"two", u"synced"}, {16433, 16434, 16435}, 1, 1031}},
    {"AnEditedFieldKeepsTheUsersVersion",
     [](Fixture& f) {
       f.store.EditSlotHotKey(2, 0x4041);
       f.Outside(u"String2", u"Hotkey", u"0");
       f.OutsideText(2, u"theirs");
     },
     true,
     {{u"one", u"theirs", u"three"}, {16433, 0x4041, 16435}, 1, 1031}},
    {"AfterClearTheRowsStayEmpty",
     [](Fixture& f) {
       f.store.Clear();
       f.OutsideText(1, u"synced");
       f.Outside(u"Settings", u"Method", u"0");
     },
     true,
     {{u"", u"", u""}, {0, 0, 0}, 0, 1031}},
    {"TheLanguageIsTaken",
     [](Fixture& f) { f.Outside(u"Params", u"LanguageID", u"1049"); },
     true,
     {{u"one", u"two", u"three"}, {16433, 16434, 16435}, 1, 1049}},
    // A file being replaced is missing for a moment: what the program holds stays.
    {"AMissingFileChangesNothing",
     [](Fixture& f) { f.fs.files.erase(kPath); },
     false,
     {{u"one", u"two", u"three"}, {16433, 16434, 16435}, 1, 1031}},
    {"TheProgramsOwnSaveChangesNothing",
     [](Fixture& f) {
       f.store.EditSlotText(1, u"saved");
       f.store.Save();
       f.store.EditSlotText(2, u"typed after");
     },
     false,
     {{u"saved", u"typed after", u"three"}, {16433, 16434, 16435}, 1, 1031}},
};

class OutsideChange : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideChange, TakesTheFileWhereTheUserDidNotEdit) {
  const OutsideCase& c = GetParam();
  Fixture f;
  c.actions(f);
  const bool changedBefore = f.store.Changed();
  const int writes = f.fs.writes;
  EXPECT_EQ(f.store.TakeFileChange(1033), c.changed);
  EXPECT_EQ(Fields::Of(f.store.Value()), c.held);
  EXPECT_EQ(f.store.Changed(), changedBefore) << "the edit state is the user's alone";
  EXPECT_EQ(f.fs.writes, writes);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideChange, ::testing::ValuesIn(kOutsideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file caught in the middle of a write is no change yet: the caller tries again, and what the
// program holds stays until the file can be read.
TEST(OutsideChangeRecord, AFileThatCannotBeReadYetChangesNothing) {
  Fixture f;
  f.fs.files[kPath] = "[String1]\r\nText=caf\xC3";  // cut inside a character
  EXPECT_THROW(f.store.TakeFileChange(1033), Error);
  EXPECT_EQ(f.store.Value().Slot(1).text, u"one");
  f.fs.files[kPath] = "[String1]\r\nText=caf\xC3\xA9\r\n";
  EXPECT_TRUE(f.store.TakeFileChange(1033));
  EXPECT_EQ(f.store.Value().Slot(1).text, u"caf\u00E9");
  EXPECT_EQ(f.store.Value().Slot(2).text, u"");
}

// After a failed load the file is unknown; once it can be read, the fields the user has not set
// take it, and saves merge as usual again.
TEST(OutsideChangeRecord, AFileReadableAgainEndsAFailedLoad) {
  Fixture f;
  f.fs.readFailure = u"Cannot open file \"" + kPath + u"\". Sharing violation";
  EXPECT_THROW(f.store.Load(1033), Error);
  f.store.EditSlotHotKey(1, 0x4041);
  EXPECT_THROW(f.store.TakeFileChange(1033), Error);
  EXPECT_FALSE(f.store.HoldsTheFile());
  f.fs.readFailure.clear();
  EXPECT_TRUE(f.store.TakeFileChange(1033));
  EXPECT_TRUE(f.store.HoldsTheFile());
  EXPECT_EQ(Fields::Of(f.store.Value()),
            (Fields{{u"one", u"two", u"three"}, {0x4041, 16434, 16435}, 1, 1031}));
}

}  // namespace
}  // namespace quilvex
