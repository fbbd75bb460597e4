// A save after a failed load: only what the user set since reaches the file, everything else
// keeps what the file holds. One table of user actions between the failed load and the save.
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
const std::u16string kHeld = u"Cannot open file \"" + kPath + u"\". Sharing violation";

// The file another program held while the settings were loaded.
const std::string kFile =
    "[Settings]\r\nMethod=1\r\n"
    "[String1]\r\nText=one\r\nHotkey=16433\r\n"
    "[String2]\r\nText=two\r\nHotkey=16434\r\n"
    "[String3]\r\nText=three\r\nHotkey=0\r\n"
    "[Params]\r\nLanguageID=1031\r\n";

// Slots 1..4 of that file, as a load reads them back.
const std::vector<std::u16string> kFileTexts = {u"one", u"two", u"three", u"(none)"};
const std::vector<int> kFileHotKeys = {16433, 16434, 0, -1};

// What the file holds after the save, as a load reads it.
struct Saved {
  std::vector<std::u16string> texts;  // slots 1..4; "(none)" where the file has no such key
  std::vector<int> hotKeys;           // slots 1..4; -1 where the file has no such key
  int method = -1;
  int language = 0;
};

struct Fixture : test::StoreOnFile {
  // The file, and a load that failed while another program held it.
  Fixture() : StoreOnFile(kPath, kFile) { FailedLoad(); }
  // A load while the file is held: it fails and leaves the slots empty.
  void FailedLoad() {
    fs.readFailure = kHeld;
    EXPECT_THROW(store.Load(1033), Error);
    fs.readFailure.clear();
  }
  void EditText(int slot, const std::u16string& text) { store.EditSlotText(slot, text); }
  void EditHotKey(int slot, ShortCut code) { store.EditSlotHotKey(slot, code); }
  Saved OnDisk() {
    IniDocument doc;
    doc.LoadBytes(fs.files.at(kPath));
    Saved s;
    for (int slot = 1; slot <= 4; ++slot) {
      const std::u16string section = u"String" + IntToText(slot);
      s.texts.push_back(doc.ReadString(section, u"Text", u"(none)"));
      s.hotKeys.push_back(doc.ReadInteger(section, u"Hotkey", -1));
    }
    s.method = doc.ReadInteger(u"Settings", u"Method", -1);
    s.language = doc.ReadInteger(u"Params", u"LanguageID", 0);
    return s;
  }
};

struct Case {
  const char* name;
  std::function<void(Fixture&)> actions;  // between the failed load and the save
  std::vector<std::u16string> texts;
  std::vector<int> hotKeys;
  int method;
  int language;
};

const Case kCases[] = {
    {"NothingSetKeepsTheFile", [](Fixture&) {}, kFileTexts, kFileHotKeys, 1, 1031},
    {"AnEditedTextKeepsTheFilesHotkey",
     [](Fixture& f) { f.EditText(2, u"new"); },
     {u"one", u"new", u"three", u"(none)"},
     {16433, 16434, 0, -1},
     1,
     1031},
    // Field by field: the row's text, which the load left empty in the window, is not written.
    {"AnEditedHotkeyKeepsTheFilesText",
     [](Fixture& f) { f.EditHotKey(2, 0x4051); },
     {u"one", u"two", u"three", u"(none)"},
     {16433, 0x4051, 0, -1},
     1,
     1031},
    {"ANewSlotIsAdded",
     [](Fixture& f) { f.EditText(4, u"four"); },
     {u"one", u"two", u"three", u"four"},
     {16433, 16434, 0, -1},
     1,
     1031},
    {"AChosenMethodIsWritten",
     [](Fixture& f) { f.store.EditMethod(InsertionMethod::kTypeCharacters); }, kFileTexts,
     kFileHotKeys, 0, 1031},
    {"ClearEmptiesEverySlotThenEditsCount",
     [](Fixture& f) {
       f.store.Clear();
       f.EditText(2, u"after clear");
     },
     {u"", u"after clear", u"", u""},
     {0, 0, 0, 0},
     1,
     1031},
    {"AChosenLanguageIsWritten",
     [](Fixture& f) {
       f.store.SetLanguage(1049);
       f.store.SaveLanguage();
     },
     kFileTexts, kFileHotKeys, 1, 1049},
    {"ALoadThatSucceedsEndsTheMerge",
     [](Fixture& f) {
       f.EditText(1, u"lost with the reload");
       f.store.Load(1033);
       f.store.EditMethod(
           InsertionMethod::kPasteMessage);  // after a good load every part is written
       f.EditText(3, u"new");
     },
     {u"one", u"two", u"new", u""},
     {16433, 16434, 0, 0},
     2,
     1031},
    {"ASecondFailedLoadForgetsEarlierEdits",
     [](Fixture& f) {
       f.EditText(1, u"gone from the rows");
       f.FailedLoad();
       f.EditText(3, u"new");
     },
     {u"one", u"two", u"new", u"(none)"},
     {16433, 16434, 0, -1},
     1,
     1031},
    // The first save read the file: from then on the value holds it, and a save writes every key.
    {"AfterASaveTheValueHoldsTheFile",
     [](Fixture& f) {
       f.EditText(3, u"new");
       f.store.Save();
       EXPECT_TRUE(f.store.HoldsTheFile());
       EXPECT_EQ(f.store.Value().Slot(1).text, u"one");
       f.EditText(2, u"later");
     },
     {u"one", u"later", u"new", u""},
     {16433, 16434, 0, 0},
     1,
     1031},
};

class FailedLoadMerge : public ::testing::TestWithParam<Case> {};

TEST_P(FailedLoadMerge, SavesOnlyWhatWasSetSince) {
  const Case& c = GetParam();
  Fixture f;
  ASSERT_FALSE(f.store.HoldsTheFile());
  for (int slot = 1; slot <= kSlotCount; ++slot)
    ASSERT_TRUE(f.store.Value().Slot(slot).text.empty()) << "a failed load leaves the slots empty";
  c.actions(f);
  f.store.Save();
  const Saved saved = f.OnDisk();
  EXPECT_EQ(saved.texts, c.texts);
  EXPECT_EQ(saved.hotKeys, c.hotKeys);
  EXPECT_EQ(saved.method, c.method);
  EXPECT_EQ(saved.language, c.language);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedLoadMerge, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A load that read the file ends the rule (a language file that then fails to switch is no
// failure of the settings file: the value holds the file).
TEST(FailedLoadMergeRecord, ALoadThatReadTheFileDoesNotMerge) {
  Fixture f;
  f.store.Load(1033);
  EXPECT_TRUE(f.store.HoldsTheFile());
  EXPECT_EQ(f.store.Value().Slot(2).text, u"two");
}

// The save of a failed load still needs the file: when it cannot be read, nothing is written.
TEST(FailedLoadMergeRecord, AFileStillHeldAtTheSaveIsNotOverwritten) {
  Fixture f;
  f.EditText(3, u"new");
  f.fs.readFailure = kHeld;
  EXPECT_THROW(f.store.Save(), Error);
  EXPECT_EQ(f.fs.files.at(kPath), kFile);
  EXPECT_EQ(f.fs.writes, 0);
}

}  // namespace
}  // namespace quilvex
