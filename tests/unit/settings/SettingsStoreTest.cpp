// The owner of the settings value: the edit state through loads, edits, saves and Clear; a load
// that fails; the wish to start with Windows. (What a save writes after a failed load:
// FailedLoadMergeTest.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "base/Error.h"
#include "settings/SettingsStore.h"
#include "tests/support/SettingsRows.h"
#include "tests/support/MemoryFileSystem.h"

namespace quilvex {
namespace {

using test::MemoryFileSystem;
using test::SettingsRows;

const std::u16string kPath = u"C:\\data\\quilvex.ini";

// Every slot and the method set, as a file another session saved.
std::string FullFile() {
  SettingsRows rows;
  rows.methodIndex = 1;
  rows.language = 1031;
  for (int n = 1; n <= kSlotCount; ++n) {
    rows.text[static_cast<size_t>(n)] = u"kept " + IntToText(n);
    rows.hotKey[static_cast<size_t>(n)] = static_cast<ShortCut>(0x4000 + 0x30 + n % 10);
  }
  MemoryFileSystem fs;
  SettingsFile(fs, kPath).Save(rows.Value());
  return fs.files.at(kPath);
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  SettingsStoreTest() { store_.SetPath(kPath); }

  SettingsRows OnDisk() { return SettingsRows::From(SettingsFile(fs_, kPath).Load(1033)); }

  MemoryFileSystem fs_;
  SettingsStore store_{fs_};
};

TEST_F(SettingsStoreTest, EditsChangeTheStateAndASaveOrLoadEndsIt) {
  fs_.files[kPath] = FullFile();
  store_.Load(1033);
  EXPECT_FALSE(store_.Changed());
  EXPECT_EQ(store_.Value().Slot(7).text, u"kept 7");
  EXPECT_EQ(store_.Value().language, 1031);

  store_.EditSlotText(7, u"new");
  EXPECT_TRUE(store_.Changed());
  store_.Save();
  EXPECT_FALSE(store_.Changed());
  EXPECT_EQ(OnDisk().text[7], u"new");

  store_.EditSlotHotKey(8, 0);
  EXPECT_TRUE(store_.Changed());
  store_.Load(1033);  // Cancel changes
  EXPECT_FALSE(store_.Changed());
  EXPECT_EQ(store_.Value().Slot(8).hotKey, 0x4038);

  store_.EditMethod(InsertionMethod::kTypeCharacters);
  EXPECT_TRUE(store_.Changed());
  store_.Clear();  // empties the slots and leaves nothing to save; the file is not touched
  EXPECT_FALSE(store_.Changed());
  EXPECT_EQ(store_.Value().Slot(8), SlotValue{});
  EXPECT_EQ(store_.Value().method, InsertionMethod::kTypeCharacters);
  EXPECT_EQ(OnDisk().text[8], u"kept 8");
}

// The first save, with no file yet, writes every slot, byte for byte as a save of the whole
// value does, though only one field was edited.
TEST_F(SettingsStoreTest, TheFirstSaveWritesTheWholeLayout) {
  store_.Load(1033);
  store_.EditSlotText(1, u"first");
  store_.Save();
  MemoryFileSystem whole;
  Settings value;
  value.Slot(1).text = u"first";
  SettingsFile(whole, kPath).Save(value);
  EXPECT_EQ(fs_.files.at(kPath), whole.files.at(kPath));
}

TEST_F(SettingsStoreTest, AFailedSaveKeepsTheEditsPending) {
  store_.Load(1033);
  store_.EditSlotText(1, u"pending");
  fs_.writeFailure = u"Cannot create file \"" + kPath + u"\". Access is denied";
  EXPECT_THROW(store_.Save(), Error);
  EXPECT_TRUE(store_.Changed());
  EXPECT_EQ(store_.Value().Slot(1).text, u"pending");
  fs_.writeFailure.clear();
  store_.Save();
  EXPECT_FALSE(store_.Changed());
}

TEST_F(SettingsStoreTest, ALanguageSaveLeavesTheEditsPending) {
  store_.Load(1033);
  store_.EditSlotText(1, u"pending");
  store_.SetLanguage(1049);
  store_.SaveLanguage();
  EXPECT_TRUE(store_.Changed());
  EXPECT_EQ(OnDisk().language, 1049);
  EXPECT_EQ(OnDisk().text[1], u"");
}

// Another program changed the file before the language was saved into it: the bytes written then
// hold that change, so they are not this program's own, and the next look at the file takes it.
TEST_F(SettingsStoreTest, ALanguageSavedIntoAFileChangedOutsideStillTakesTheChange) {
  fs_.files[kPath] = FullFile();
  store_.Load(1033);
  SettingsRows outside = SettingsRows::From(store_.Value());
  outside.text[3] = u"from outside";
  SettingsFile(fs_, kPath).Save(outside.Value());
  store_.SetLanguage(1049);
  store_.SaveLanguage();
  EXPECT_TRUE(store_.TakeFileChange(1033));
  EXPECT_EQ(store_.Value().Slot(3).text, u"from outside");
  EXPECT_EQ(store_.Value().language, 1049);
}

TEST_F(SettingsStoreTest, AFailedLoadEmptiesTheSlotsAndKeepsMethodAndLanguage) {
  fs_.files[kPath] = FullFile();
  store_.Load(1033);
  store_.EditSlotText(2, u"unsaved");
  fs_.readFailure = u"Cannot open file \"" + kPath + u"\". Sharing violation";
  try {
    store_.Load(1033);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), fs_.readFailure);
  }
  EXPECT_FALSE(store_.Changed());
  EXPECT_EQ(store_.Value().Slot(2), SlotValue{});
  EXPECT_EQ(store_.Value().Slot(100), SlotValue{});
  EXPECT_EQ(store_.Value().method, InsertionMethod::kReplaceText);
  EXPECT_EQ(store_.Value().language, 1031);
}

TEST_F(SettingsStoreTest, TheAutoRunWishStartsAsTheRunValueAndChangesAlone) {
  EXPECT_FALSE(store_.AutoRunWish());
  store_.SetAutoRunAtStart(true);
  EXPECT_TRUE(store_.AutoRunWish());
  EXPECT_TRUE(store_.AutoRunAtStart());
  store_.SetAutoRunWish(false);
  EXPECT_FALSE(store_.AutoRunWish());
  EXPECT_TRUE(store_.AutoRunAtStart());
  EXPECT_FALSE(store_.Changed());  // not a settings edit: nothing to save in the file
}

}  // namespace
}  // namespace quilvex
