#pragma once
// The settings file's INI text in memory: read from bytes by the file's reading rules, changed by
// setting values, written back as bytes. Sections and keys are found by their folded names through
// hash maps, so reading, lookups and writing stay linear in the size of the file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Unicode.h"  // AsciiUpperCase: the fall-back folding where the system's is not at hand

namespace quilvex {

// The case mapping by which section and key names are compared: two names are the same when
// their folded forms are equal. Windows gives the system's upper-casing (win32/Win32FileSystem.h).
using NameFolding = std::function<std::u16string(std::u16string_view)>;

// The message of a file that is not valid UTF-8.
inline constexpr std::u16string_view kNoUnicodeMappingMessage =
    u"No mapping for the Unicode character exists in the target multi-byte code page";

// Reads an integer value: "0x"/"0X" at the start of a text longer than two characters becomes
// "$"; then optional blanks, an optional sign, and either a hexadecimal number introduced by "$",
// "x", "X", "0x" or "0X" (at most eight significant digits, the 32-bit pattern taken as signed)
// or a decimal number in the signed 32-bit range, running to the end of the text. Anything else
// gives no result.
std::optional<std::int32_t> ParseIniInteger(std::u16string_view text);

class IniDocument {
 public:
  explicit IniDocument(NameFolding fold = AsciiUpperCase);

  // Replaces the content with what the file's bytes hold: an optional UTF-8 byte-order mark,
  // then strict UTF-8. Throws Error(kNoUnicodeMappingMessage) when the bytes are not UTF-8.
  void LoadBytes(std::string_view bytes);
  // Replaces the content with what the decoded text holds (lines, comments, headers, entries).
  void LoadText(std::u16string_view text);

  // The value of the last line named `key` in `section`; none for a bare line, a missing key or
  // a missing section.
  std::optional<std::u16string> ReadValue(std::u16string_view section,
                                          std::u16string_view key) const;
  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            const std::u16string& fallback) const;
  std::int32_t ReadInteger(std::u16string_view section, std::u16string_view key,
                           std::int32_t fallback) const;

  // Sets a value: the last line of that name is replaced in its place (keeping the name as
  // spelled there), or a new line goes to the end of the section; a new section goes after the
  // others.
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void WriteInteger(std::u16string_view section, std::u16string_view key, std::int64_t value);
  // Removes every line named `key` from the section; nothing happens where there is none.
  void RemoveKey(std::u16string_view section, std::u16string_view key);

  // The file's bytes: UTF-8 byte-order mark, then per section its header, its lines and one
  // empty line, every line ending in CR LF.
  std::string ToBytes() const;

  size_t SectionCount() const { return sections_.size(); }

 private:
  struct Line {
    std::u16string name;  // the entry's name, or the whole bare line
    std::u16string value;
    bool isEntry = false;
  };
  struct Section {
    std::u16string name;
    std::vector<Line> lines;
    std::unordered_map<std::u16string, size_t> lastLine;  // folded name -> index of its last line
  };

  const Section* FindSection(std::u16string_view name) const;
  Section& SectionForWrite(std::u16string_view name);
  void AddLine(Section& section, Line line);

  NameFolding fold_;
  std::vector<Section> sections_;
  std::unordered_map<std::u16string, size_t> sectionIndex_;  // folded name -> index
};

}  // namespace quilvex
