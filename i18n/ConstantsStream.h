#pragma once
// The DKLANG_CONSTS stream: the built-in text constants as the executable carries them (an
// RCDATA resource). Little-endian layout:
//   uint8 version (3), uint8 flag (1), int32 count N,
//   N entries: uint16 name length, name (UTF-16LE), uint16 text length, text (UTF-16LE)
// Lengths count UTF-16 code units. Entries stand in ascending order of name; nothing follows the
// last entry.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilvex {

inline constexpr std::uint8_t kConstantsStreamVersion = 3;

struct NamedText {
  std::u16string name;
  std::u16string text;
  bool operator==(const NamedText&) const = default;
};

struct ConstantsStream {
  std::uint8_t version = kConstantsStreamVersion;
  std::uint8_t flag = 1;  // kept as read; it changes nothing
  std::vector<NamedText> entries;
};

// Parses the stream. Throws Error when the version is not 3, the count is negative, an entry is
// cut short, bytes follow the last entry, or a name repeats (without regard to case).
ConstantsStream ReadConstantsStream(std::string_view bytes);

// Writes the stream with the entries sorted by name (ordinal UTF-16 order). Throws Error when a
// name or text is longer than 65535 code units.
std::string WriteConstantsStream(const ConstantsStream& stream);

}  // namespace quilvex
