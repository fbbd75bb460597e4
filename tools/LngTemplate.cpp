// quilvex-lng-template: writes a template language file for translators, holding every
// translatable property and every named constant with its built-in English text.
//
//   quilvex-lng-template [OUTPUT.lng]      (standard output when no file is given)

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

#include "base/Error.h"
#include "i18n/BuiltInConstantsStream.h"
#include "i18n/ConstantsStream.h"
#include "i18n/LanguageFile.h"
#include "i18n/Properties.h"

// Builds the whole file in memory before opening the output, so an Error thrown on the way leaves
// an existing file as it was. Returns 0 when done, 1 on a failure and 2 on wrong usage.
int main(int argc, char** argv) {
  using namespace quilvex;
  // argv[0] is the program itself, so argc 2 means one output name and 3 is already too many.
  if (argc > 2) {
    std::cerr << "usage: quilvex-lng-template [OUTPUT.lng]\n";
    return 2;
  }
  try {
    // The map hands the properties on in ascending ID order, whatever their order in the table; an
    // ID listed twice would keep its last text.
    std::map<int, std::u16string> properties;
    for (const auto& p : kTranslatableProperties)
      properties[p.id] = std::u16string(p.builtInText);
    const ConstantsStream constants = ReadConstantsStream(BuiltInConstantsStream());
    const std::string bytes = WriteLanguageFile(
        {u"TQ Quilvex language file template (the built-in English texts).",
         u"Translate the texts after \"=\", keep the names and IDs before it, set LANGID to the",
         u"decimal LCID of your language (1049 Russian, 1031 German, ...), and save the file as",
         u"UTF-8 with the extension .lng beside quilvex.exe. \\n is a line break, \\\\ a "
         u"backslash;",
         u"in Spinfo1 keep %d (the number of slots) exactly once, in Shkdup %d (the number of",
         u"the row that has the same hotkey) exactly once."},
        {{u"LANGID", u"1033"},
         {u"SourceLANGID", u"1033"},
         {u"Author", u""},
         {u"Generator", u"quilvex-lng-template"}},
        properties, constants.entries);
    if (argc == 2) {
      // Binary, so Windows does not turn line feeds in the finished bytes into CR LF pairs.
      std::ofstream out(argv[1], std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // A failed open or write leaves the stream in a failed state, so this one check covers both,
      // and the flush itself.
      if (!out.flush()) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
      }
    } else {
      std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    }
  } catch (const Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
