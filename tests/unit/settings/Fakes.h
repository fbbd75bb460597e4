#pragma once
// An in-memory file system recording what the settings operations do to it, and settings values
// written as tables.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Unicode.h"
#include "base/FileSystem.h"
#include "engine/Settings.h"
#include "settings/SettingsStore.h"

namespace quilvex::testing {

class MemoryFileSystem : public IFileSystem {
 public:
  std::map<std::u16string, std::string> files;
  std::u16string existsFailure;  // when set, FileExists throws it
  std::u16string readFailure;    // when set, ReadFile throws it
  std::u16string writeFailure;   // when set, WriteFile throws it and changes nothing
  int writes = 0;

  bool FileExists(const std::u16string& path) override {
    if (!existsFailure.empty())
      throw Error(existsFailure);
    return files.count(path) != 0;
  }
  std::string ReadFile(const std::u16string& path) override {
    if (!readFailure.empty())
      throw Error(readFailure);
    return files.at(path);
  }
  void WriteFile(const std::u16string& path, std::string_view bytes) override {
    if (!writeFailure.empty())
      throw Error(writeFailure);
    ++writes;
    files[path] = std::string(bytes);
  }
  std::vector<std::u16string> ListFiles(const std::u16string&, const std::u16string&) override {
    return {};
  }
};

// A settings store on an in-memory file system whose settings file holds `bytes`.
struct StoreOnFile {
  MemoryFileSystem fs;
  SettingsStore store{fs};

  StoreOnFile(const std::u16string& path, const std::string& bytes) {
    store.SetPath(path);
    fs.files[path] = bytes;
  }
};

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

}  // namespace quilvex::testing
