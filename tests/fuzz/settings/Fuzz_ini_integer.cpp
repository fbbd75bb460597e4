// The integer reader on arbitrary text: it gives a value or none, and the decimal text of any
// value it gives reads back as that value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Error.h"
#include "base/Unicode.h"
#include "settings/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // Pairs of bytes as UTF-16 units, so that every unit value is reachable.
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i + 1 < size; i += 2)
    text[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  try {
    const std::optional<std::int32_t> value = quilvex::ParseIniInteger(text);
    if (value && quilvex::ParseIniInteger(quilvex::IntToText(*value)) != value)
      std::abort();
    // The same text as a value in a file.
    quilvex::IniDocument doc;
    doc.WriteString(u"S", u"N", text);
    const std::int32_t read = doc.ReadInteger(u"S", u"N", 12345);
    if (read != value.value_or(12345))
      std::abort();
  } catch (const quilvex::Error&) {
  }
  return 0;
}
