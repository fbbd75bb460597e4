// The settings file's whole path on arbitrary bytes: loaded into the window, merged with the
// window's values and saved, loaded again. Loading either fills the window or raises the
// program's Error; whatever was loaded is saved so that it loads back the same, and saving what
// was loaded back changes no byte of the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Error.h"
#include "settings/SettingsFile.h"
#include "tests/unit/settings/Fakes.h"

namespace {

using quilvex::testing::FakeSettingsHost;
using quilvex::testing::MemoryFileSystem;

const std::u16string kPath = u"C:\\quilvex.ini";

bool SameWindow(FakeSettingsHost& a, FakeSettingsHost& b) {
  if (a.methodIndex != b.methodIndex || a.language != b.language)
    return false;
  for (int slot = 1; slot <= FakeSettingsHost::kSlots; ++slot) {
    if (a.text[slot] != b.text[slot] || a.SlotHotKey(slot) != b.SlotHotKey(slot))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  MemoryFileSystem fs;
  fs.files[kPath] = std::string(reinterpret_cast<const char*>(data), size);
  quilvex::SettingsFile file(fs, kPath);

  FakeSettingsHost first;
  try {
    file.LoadSettings(first);
  } catch (const quilvex::Error&) {
    return 0;
  }
  // Saved: the window's values merged into what the file holds.
  first.log.clear();
  file.SaveSettings(first);  // an Error here is a finding: the file was just read
  if (first.log.empty() || first.log.back() != "MarkSaved")
    std::abort();
  const std::string saved = fs.files.at(kPath);

  FakeSettingsHost second;
  second.language = 0;
  file.LoadSettings(second);  // what the program wrote it must read
  if (!SameWindow(first, second))
    std::abort();
  file.SaveSettings(second);
  if (fs.files.at(kPath) != saved)
    std::abort();
  return 0;
}
