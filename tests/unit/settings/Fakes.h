#pragma once
// In-memory stand-ins for the file system and the settings window, recording what the settings
// operations do to them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Error.h"
#include "engine/Unicode.h"
#include "settings/FileSystem.h"
#include "settings/SettingsHost.h"

namespace quilvex::testing {

class MemoryFileSystem : public IFileSystem {
 public:
  std::map<std::u16string, std::string> files;
  std::u16string readFailure;   // when set, ReadFile throws it
  std::u16string writeFailure;  // when set, WriteFile throws it and changes nothing
  int writes = 0;

  bool FileExists(const std::u16string& path) override { return files.count(path) != 0; }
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

// The settings window: rows with a text and a hotkey box each, the method box, the language, and
// a log of the calls that matter for their order. A row's hotkey is the code exactly as it was
// set, so a test sees what the settings operations pass on; like the real box, the row reports
// back only the low 16 bits.
class FakeSettingsHost : public ISettingsHost {
 public:
  static constexpr int kSlots = SlotCount;
  std::vector<bool> hasRow = std::vector<bool>(kSlots + 1, true);
  std::vector<std::u16string> text = std::vector<std::u16string>(kSlots + 1);
  std::vector<std::int64_t> hotKey = std::vector<std::int64_t>(kSlots + 1, 0);
  int methodIndex = 3;
  int methodTag = 0;
  std::int32_t language = 1033;
  bool loading = false;
  int failTextAtSlot = 0;            // SetSlotText throws for this slot
  std::int32_t failLanguage = -999;  // SetCurrentLanguage throws for this identifier
  std::vector<std::string> log;

  bool HasSlotRow(int slot) override { return hasRow.at(slot); }
  std::u16string SlotText(int slot) override { return text.at(slot); }
  void SetSlotText(int slot, const std::u16string& t) override {
    if (slot == failTextAtSlot)
      throw Error(u"Access violation at address 0000");
    text.at(slot) = t;
  }
  ShortCut SlotHotKey(int slot) override { return static_cast<ShortCut>(hotKey.at(slot) & 0xFFFF); }
  void SetSlotHotKey(int slot, std::int64_t code) override { hotKey.at(slot) = code; }
  int MethodIndex() override { return methodIndex; }
  void SetMethodIndex(int index) override {
    methodIndex = index;
    log.push_back("Method=" + std::to_string(index));
  }
  void SetMethodTag(int tag) override {
    methodTag = tag;
    log.push_back("Tag=" + std::to_string(tag));
  }
  void SetLoading(bool on) override {
    loading = on;
    log.push_back(on ? "Loading on" : "Loading off");
  }
  void MarkSaved(bool saved) override { log.push_back(saved ? "MarkSaved" : "MarkChanged"); }
  std::int32_t CurrentLanguageId() override { return language; }
  void SetCurrentLanguage(std::int32_t lcid) override {
    log.push_back("Language=" + std::to_string(lcid));
    if (lcid == failLanguage)
      throw Error(u"Language failed");
    language = lcid;
  }
  void UpdateLanguageTexts() override { log.push_back("UpdateTexts"); }
  std::u16string Constant(std::u16string_view name) override {
    return name == u"Serclear" ? u"An error occurred while data cleaning" : u"";
  }
};

}  // namespace quilvex::testing
