#pragma once
// Reading and writing language files ("*.lng"); the format is described in docs/lng-format.md.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/ConstantsStream.h"

namespace quilvex {

struct LanguageFileContent {
  std::int32_t langId = 0;                   // LANGID; 0: missing or not a number
  std::vector<NamedText> parameters;         // the lines before the first section, raw
  std::map<int, std::u16string> properties;  // [Form1]: ID -> text (escapes resolved)
  std::vector<NamedText> constants;          // [$CONSTANTS], in file order
};

// The file's bytes as text: a byte-order mark decides (UTF-8, UTF-16LE, UTF-16BE); without one
// the bytes are UTF-8, or Windows-1252 when they are not valid UTF-8. Throws Error for UTF-16
// with an odd number of bytes.
std::u16string DecodeLanguageFileBytes(std::string_view bytes);

// Reads a whole language file. Throws Error with the message
// "Loading translations failed." CR LF "Line <n>: <reason>" when the content is rejected.
LanguageFileContent ParseLanguageFile(std::string_view bytes);

// Reads only the parameter lines and returns LANGID (0 when missing or not a number). Throws
// Error only when the bytes cannot be decoded.
std::int32_t ReadLanguageId(std::string_view bytes);

// The same from the first bytes of a file; `whole` tells whether they are all of it. Returns
// nothing when they do not settle LANGID: they end before the first LANGID line or the first
// section line does, so more of the file is needed.
std::optional<std::int32_t> ReadLanguageIdFromHead(std::string_view head, bool whole);

// A value with the escapes of the format resolved (\n CR LF, \t, \\, \NN), and the reverse.
std::u16string UnescapeValue(std::u16string_view value);
std::u16string EscapeValue(std::u16string_view text);

// A language file: UTF-8 with a byte-order mark, CR LF, the parameters, [Form1] with 8-digit IDs
// and [$CONSTANTS]. `comment` lines (may be empty) go first, each prefixed with "; ".
std::string WriteLanguageFile(const std::vector<std::u16string>& comment,
                              const std::vector<NamedText>& parameters,
                              const std::map<int, std::u16string>& properties,
                              const std::vector<NamedText>& constants);

}  // namespace quilvex
