// The settings file's whole path on arbitrary bytes: loaded into a value, merged into what the
// file holds and saved, loaded again. Loading either gives a value or raises the program's Error;
// whatever was loaded is saved so that it loads back the same, and saving what was loaded back
// changes no byte of the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "settings/SettingsFile.h"
#include "tests/support/MemoryFileSystem.h"

namespace {

using quilvex::test::MemoryFileSystem;

const std::u16string kPath = u"C:\\quilvex.ini";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  MemoryFileSystem fs;
  fs.files[kPath] = std::string(reinterpret_cast<const char*>(data), size);
  quilvex::SettingsFile file(fs, kPath);

  quilvex::Settings first;
  try {
    first = file.Load(1033);
  } catch (const quilvex::Error&) {
    return 0;
  }
  // Saved: the value merged into what the file holds.
  file.Save(first);  // an Error here is a finding: the file was just read
  const std::string saved = fs.files.at(kPath);

  const quilvex::Settings second = file.Load(0);  // what the program wrote it must read
  if (!(first == second))
    std::abort();
  file.Save(second);
  if (fs.files.at(kPath) != saved)
    std::abort();
  return 0;
}
