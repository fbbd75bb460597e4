// The INI reader on arbitrary bytes: it either reads them or raises the program's Error; whatever
// it reads, written out and read again, writes out the same bytes (the writing is stable), and a
// value set is read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "settings/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using quilvex::IniDocument;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniDocument doc;
  try {
    doc.LoadBytes(bytes);
  } catch (const quilvex::Error&) {
    return 0;
  }
  // Lookups of the names the program uses, with the integer reading behind them.
  (void)doc.ReadInteger(u"Settings", u"Method", 3);
  (void)doc.ReadString(u"String1", u"Text", u"");
  (void)doc.ReadInteger(u"String100", u"Hotkey", 0);
  (void)doc.ReadInteger(u"Params", u"LanguageID", 1033);

  const std::string written = doc.ToBytes();
  IniDocument again;
  again.LoadBytes(written);  // what the program wrote it must read: an Error here is a finding
  if (again.ToBytes() != written)
    std::abort();

  doc.WriteString(u"String7", u"Text", u"a=b \"c\"");
  doc.WriteInteger(u"String7", u"Hotkey", 49201);
  if (doc.ReadValue(u"string7", u"TEXT") != u"a=b \"c\"" ||
      doc.ReadInteger(u"STRING7", u"hotkey", 0) != 49201)
    std::abort();
  IniDocument merged;
  merged.LoadBytes(doc.ToBytes());
  if (merged.ReadValue(u"String7", u"Text") != u"a=b \"c\"")
    std::abort();
  return 0;
}
