#pragma once
// Settings values written as tables, and a settings store on an in-memory settings file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "tests/support/MemoryFileSystem.h"

namespace quilvex::test {

// A settings store on an in-memory file system whose settings file holds `bytes`.
struct StoreOnFile {
  test::MemoryFileSystem fs;
  SettingsStore store{fs};

  StoreOnFile(const std::u16string& path, const std::string& bytes) {
    store.SetPath(path);
    fs.files[path] = bytes;
  }
};

// The value the settings file `bytes` loads as (no file at all for empty bytes).
inline Settings LoadedFrom(const std::string& bytes) {
  const std::u16string path = u"C:\\quilvex.ini";
  test::MemoryFileSystem fs;
  if (!bytes.empty())
    fs.files[path] = bytes;
  return SettingsFile(fs, path).Load(1033);
}

// A settings value as the tests write it: the slots' texts and codes as tables indexed by slot
// number, the method and the language.
struct SettingsRows {
  static constexpr int kSlots = kSlotCount;
  std::vector<std::u16string> text = std::vector<std::u16string>(kSlots + 1);
  std::vector<ShortCut> hotKey = std::vector<ShortCut>(kSlots + 1, 0);
  int methodIndex = static_cast<int>(kDefaultMethod);
  std::int32_t language = kBuiltInLanguage;

  Settings Value() const {
    Settings value;
    value.method = static_cast<InsertionMethod>(methodIndex);
    value.language = language;
    for (int n = 1; n <= kSlots; ++n)
      value.Slot(n) = {text[static_cast<size_t>(n)], hotKey[static_cast<size_t>(n)]};
    return value;
  }
  static SettingsRows From(const Settings& value) {
    SettingsRows rows;
    rows.methodIndex = static_cast<int>(value.method);
    rows.language = value.language;
    for (int n = 1; n <= kSlots; ++n) {
      rows.text[static_cast<size_t>(n)] = value.Slot(n).text;
      rows.hotKey[static_cast<size_t>(n)] = value.Slot(n).hotKey;
    }
    return rows;
  }
};

}  // namespace quilvex::test
