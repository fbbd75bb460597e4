// Fuzzes the DKLANG_CONSTS stream reader: any bytes either read or raise quilvex::Error, and what
// is read is written back to the same entries in name order.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/Error.h"
#include "i18n/ConstantsStream.h"
#include "i18n/LanguageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace quilvex;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ConstantsStream stream;
  try {
    stream = ReadConstantsStream(bytes);
  } catch (const Error&) {
    return 0;
  }
  auto sorted = stream.entries;
  std::sort(sorted.begin(), sorted.end(),
            [](const NamedText& a, const NamedText& b) { return a.name < b.name; });
  const std::string written = WriteConstantsStream(stream);
  if (ReadConstantsStream(written).entries != sorted)
    std::abort();
  if (std::is_sorted(stream.entries.begin(), stream.entries.end(),
                     [](const NamedText& a, const NamedText& b) { return a.name < b.name; }) &&
      written != bytes)
    std::abort();

  LanguageManager manager;
  manager.LoadConstants(bytes);
  for (const auto& e : stream.entries) {
    if (manager.Constant(e.name) != e.text)
      std::abort();
  }
  return 0;
}
