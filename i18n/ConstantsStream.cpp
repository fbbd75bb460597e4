/*
 * Turns the bytes of the constants stream into a ConstantsStream and back. Reading goes through a
 * Reader whose position only moves forward, so the fields have to be taken in the order of the
 * layout; the first fault throws an Error and no partial result gets out. Writing sorts a copy of
 * the entries and appends fields of the same widths through PutLittle and PutText.
 */
#include "i18n/ConstantsStream.h"

#include <algorithm>
#include <set>

#include "base/Error.h"
#include "base/Unicode.h"

namespace quilvex {

namespace {

[[noreturn]] void Damaged(const char* what) {
  throw Error(u"The built-in text constants are damaged: " + Utf16(what) + u".");
}

// Reads the stream front to back; every read checks the bytes left first.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  size_t Left() const { return bytes_.size() - pos_; }

  std::uint8_t Byte(const char* what) {
    if (Left() < 1)
      Damaged(what);
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }

  // Adds up the bytes with the lowest first: 34 12 gives 0x1234. The result has 32 bits, so size
  // may be at most 4. Each char goes through uint8_t first, because a negative char would
  // otherwise spread its sign over the higher bits.
  std::uint32_t Little(size_t size, const char* what) {
    if (Left() < size)
      Damaged(what);
    std::uint32_t v = 0;
    for (size_t i = 0; i < size; ++i)
      v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += size;
    return v;
  }

  std::u16string Text(const char* what) {
    // The length counts UTF-16 units of two bytes each, so the bytes left are halved for the
    // check; with 5 bytes left, at most 2 units fit.
    const size_t units = Little(2, what);
    if (Left() / 2 < units)
      Damaged(what);
    std::u16string s(units, u'\0');
    for (size_t i = 0; i < units; ++i) {
      s[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes_[pos_]) |
                                   (static_cast<std::uint8_t>(bytes_[pos_ + 1]) << 8));
      pos_ += 2;
    }
    return s;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

void PutLittle(std::string& out, std::uint32_t v, size_t size) {
  for (size_t i = 0; i < size; ++i)
    out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, std::u16string_view s) {
  // The length field has two bytes. Without this check a text of 65536 units would be written with
  // length 0, and its units would then be read as the next entries.
  if (s.size() > 0xFFFF)
    throw Error(u"A built-in text constant is longer than 65535 characters.");
  PutLittle(out, static_cast<std::uint32_t>(s.size()), 2);
  for (char16_t c : s)
    PutLittle(out, c, 2);
}

}  // namespace

ConstantsStream ReadConstantsStream(std::string_view bytes) {
  Reader in(bytes);
  ConstantsStream stream;
  stream.version = in.Byte("no version");
  if (stream.version != kConstantsStreamVersion)
    Damaged("unknown stream version");
  stream.flag = in.Byte("no flag");
  // Read as a signed number: FF FF FF FF becomes -1 and is refused before the casts to size_t
  // below.
  const auto count = static_cast<std::int32_t>(in.Little(4, "no count"));
  if (count < 0)
    Damaged("negative count");
  // Each entry takes at least 4 bytes, so a count beyond that is cut short for certain; checking
  // it first keeps a forged count from reserving memory.
  if (static_cast<size_t>(count) > in.Left() / 4)
    Damaged("entries cut short");
  std::set<std::u16string> seen;
  stream.entries.reserve(static_cast<size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    NamedText e;
    e.name = in.Text("entries cut short");
    e.text = in.Text("entries cut short");
    // Names are compared in upper case because LanguageManager looks them up without regard to
    // case and takes the first match; a second spelling such as "SSTRING" beside "Sstring" could
    // never be reached.
    if (!seen.insert(AsciiUpperCase(e.name)).second)
      Damaged("a name repeats");
    stream.entries.push_back(std::move(e));
  }
  if (in.Left() != 0)
    Damaged("bytes after the last entry");
  return stream;
}

std::string WriteConstantsStream(const ConstantsStream& stream) {
  std::vector<NamedText> entries = stream.entries;
  // Compares code unit by code unit, so upper-case letters come before lower-case ones, whatever
  // the system's locale.
  std::sort(entries.begin(), entries.end(),
            [](const NamedText& a, const NamedText& b) { return a.name < b.name; });
  std::string out;
  out.push_back(static_cast<char>(stream.version));
  out.push_back(static_cast<char>(stream.flag));
  PutLittle(out, static_cast<std::uint32_t>(entries.size()), 4);
  for (const auto& e : entries) {
    PutText(out, e.name);
    PutText(out, e.text);
  }
  return out;
}

}  // namespace quilvex
