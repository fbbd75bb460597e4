// The owner of the settings value: the edit state through loads, edits, saves and Clear; a load
// that fails; the wish to start with Windows. (What a save writes after a failed load:
// FailedLoadMergeTest.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "base/Error.h"
#include "settings/SettingsStore.h"
#include "tests/unit/settings/Fakes.h"

namespace quilvex {
namespace {

using testing::MemoryFileSystem;
using testing::SettingsRows;

const std::u16string kPath = u"C:\\data\\quilvex.ini";

// Every slot and the method set, as a file another session saved.
std::string FullFile() {
  SettingsRows rows;
  rows.methodIndex = 1;
  rows.language = 1031;
  for (int n = 1; n <= SlotCount; ++n) {
    rows.text[static_cast<size_t>(n)] = u"kept " + IntToText(n);
    rows.hotKey[static_cast<size_t>(n)] = static_cast<ShortCut>(0x4000 + 0x30 + n % 10);
  }
  MemoryFileSystem fs;
  SettingsFile(fs, kPath).Save(rows.Value());
  return fs.files.at(kPath);
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  SettingsStoreTest() { store.SetPath(kPath); }

  SettingsRows OnDisk() { return SettingsRows::From(SettingsFile(fs, kPath).Load(1033)); }

  MemoryFileSystem fs;
  SettingsStore store{fs};
};

TEST_F(SettingsStoreTest, EditsChangeTheStateAndASaveOrLoadEndsIt) {
  fs.files[kPath] = FullFile();
  store.Load(1033);
  EXPECT_FALSE(store.Changed());
  EXPECT_EQ(store.Value().Slot(7).text, u"kept 7");
  EXPECT_EQ(store.Value().language, 1031);

  store.EditSlotText(7, u"new");
  EXPECT_TRUE(store.Changed());
  store.Save();
  EXPECT_FALSE(store.Changed());
  EXPECT_EQ(OnDisk().text[7], u"new");

  store.EditSlotHotKey(8, 0);
  EXPECT_TRUE(store.Changed());
  store.Load(1033);  // Cancel changes
  EXPECT_FALSE(store.Changed());
  EXPECT_EQ(store.Value().Slot(8).hotKey, 0x4038);

  store.EditMethod(0);
  EXPECT_TRUE(store.Changed());
  store.Clear();  // empties the slots and leaves nothing to save; the file is not touched
  EXPECT_FALSE(store.Changed());
  EXPECT_EQ(store.Value().Slot(8), SlotValue{});
  EXPECT_EQ(store.Value().method, 0);
  EXPECT_EQ(OnDisk().text[8], u"kept 8");
}

// The first save, with no file yet, writes every slot, byte for byte as a save of the whole
// value does, though only one field was edited.
TEST_F(SettingsStoreTest, TheFirstSaveWritesTheWholeLayout) {
  store.Load(1033);
  store.EditSlotText(1, u"first");
  store.Save();
  MemoryFileSystem whole;
  Settings value;
  value.Slot(1).text = u"first";
  SettingsFile(whole, kPath).Save(value);
  EXPECT_EQ(fs.files.at(kPath), whole.files.at(kPath));
}

TEST_F(SettingsStoreTest, AFailedSaveKeepsTheEditsPending) {
  store.Load(1033);
  store.EditSlotText(1, u"pending");
  fs.writeFailure = u"Cannot create file \"" + kPath + u"\". Access is denied";
  EXPECT_THROW(store.Save(), Error);
  EXPECT_TRUE(store.Changed());
  EXPECT_EQ(store.Value().Slot(1).text, u"pending");
  fs.writeFailure.clear();
  store.Save();
  EXPECT_FALSE(store.Changed());
}

TEST_F(SettingsStoreTest, ALanguageSaveLeavesTheEditsPending) {
  store.Load(1033);
  store.EditSlotText(1, u"pending");
  store.SetLanguage(1049);
  store.SaveLanguage();
  EXPECT_TRUE(store.Changed());
  EXPECT_EQ(OnDisk().language, 1049);
  EXPECT_EQ(OnDisk().text[1], u"");
}

TEST_F(SettingsStoreTest, AFailedLoadEmptiesTheSlotsAndKeepsMethodAndLanguage) {
  fs.files[kPath] = FullFile();
  store.Load(1033);
  store.EditSlotText(2, u"unsaved");
  fs.readFailure = u"Cannot open file \"" + kPath + u"\". Sharing violation";
  try {
    store.Load(1033);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), fs.readFailure);
  }
  EXPECT_FALSE(store.Changed());
  EXPECT_EQ(store.Value().Slot(2), SlotValue{});
  EXPECT_EQ(store.Value().Slot(100), SlotValue{});
  EXPECT_EQ(store.Value().method, 1);
  EXPECT_EQ(store.Value().language, 1031);
}

TEST_F(SettingsStoreTest, TheAutoRunWishStartsAsTheRunValueAndChangesAlone) {
  EXPECT_FALSE(store.AutoRunWish());
  store.SetAutoRunAtStart(true);
  EXPECT_TRUE(store.AutoRunWish());
  EXPECT_TRUE(store.AutoRunAtStart());
  store.SetAutoRunWish(false);
  EXPECT_FALSE(store.AutoRunWish());
  EXPECT_TRUE(store.AutoRunAtStart());
  EXPECT_FALSE(store.Changed());  // not a settings edit: nothing to save in the file
}

}  // namespace
}  // namespace quilvex
