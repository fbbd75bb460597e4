/*
 * Parses INI text into sections that hold their lines in file order, edits values in place and
 * writes the whole back as UTF-8. Loading decodes the bytes strictly and then splits the text into
 * headers, entries and bare lines. Lookups and edits go through two levels of hash maps from
 * folded name to vector index, and these must be kept in step with the vectors. Comments, blank
 * lines and text before the first header are not stored, so a load followed by a write drops them.
 */
#include "settings/IniDocument.h"

#include "base/Error.h"
#include "base/Unicode.h"

namespace quilvex {

namespace {

constexpr char16_t kZeroWidthNoBreakSpace = u'\uFEFF';

std::u16string_view TrimLeft(std::u16string_view s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b]))
    ++b;
  return s.substr(b);
}

// A line's start without its blanks and byte-order marks: a tool that puts a second mark before
// the first header (or joins files that each begin with one) leaves U+FEFF there, and the header
// behind it is still a header.
std::u16string_view TrimLineStart(std::u16string_view s) {
  size_t b = 0;
  while (b < s.size() && (IsBlank(s[b]) || s[b] == kZeroWidthNoBreakSpace))
    ++b;
  return s.substr(b);
}

std::u16string_view TrimRight(std::u16string_view s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1]))
    --e;
  return s.substr(0, e);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  return -1;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Appends the text as UTF-8, straight into the file's bytes: runs of ASCII are copied as they are,
// the rest goes through the common encoder (a lone surrogate becomes U+FFFD there).
void AppendUtf8(std::string& out, std::u16string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && text[j] < 0x80)
      ++j;
    for (size_t k = i; k < j; ++k)
      out.push_back(static_cast<char>(text[k]));
    if (j == text.size())
      break;
    // The whole non-ASCII run goes to the encoder in one call. Both halves of a surrogate pair are
    // above 0x80, so a pair is never split into two lone surrogates.
    size_t e = j;
    while (e < text.size() && text[e] >= 0x80)
      ++e;
    out += EncodeUtf8(text.substr(j, e - j));
    i = e;
  }
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::u16string_view text) {
  // A text such as "0x1F" is first made "$1F"; the reading below also knows "0x" after a sign or
  // blanks, where this first step does not apply.
  std::u16string s(text);
  if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
    s.replace(0, 2, u"$");

  size_t i = 0;
  while (i < s.size() && s[i] == u' ')
    ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // A sign or a hexadecimal prefix with no digits after it, such as "-" or "0x", ends here, as
  // does an empty text.
  if (i == s.size())
    return std::nullopt;

  if (hex) {
    std::uint32_t v = 0;
    for (; i < s.size(); ++i) {
      const int d = HexDigit(s[i]);
      // The check comes before the shift: a value above 0x0FFFFFFF would lose its top digit.
      // Leading zeros leave v at 0 and so don't count towards the eight digits.
      if (d < 0 || v > 0x0FFFFFFFu)
        return std::nullopt;
      v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    // The 32-bit pattern is the value ($FFFFFFFF is -1); a "-" negates it with wrap-around.
    return static_cast<std::int32_t>(negative ? 0u - v : v);
  }
  std::uint64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9')
      return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(s[i] - u'0');
    // Checking after every digit keeps v far below the 64-bit limit, however long the text is. The
    // bound is one above the positive maximum so that "-2147483648" passes; without the minus that
    // number is refused below.
    if (v > 2147483648ull)
      return std::nullopt;
  }
  if (negative)
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
  if (v > 2147483647ull)
    return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// An empty function would throw when called, so it is replaced by the ASCII folding.
IniDocument::IniDocument(NameFolding fold) : fold_(fold ? std::move(fold) : AsciiUpperCase) {}

void IniDocument::LoadBytes(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    bytes.remove_prefix(kByteOrderMark.size());
  // Decoding comes before anything is cleared, so bytes that are not UTF-8 leave the previous
  // content untouched.
  const std::optional<std::u16string> text = DecodeUtf8Strict(bytes);
  if (!text)
    throw Error(std::u16string(kNoUnicodeMappingMessage));
  LoadText(*text);
}

void IniDocument::LoadText(std::u16string_view text) {
  sections_.clear();
  sectionIndex_.clear();
  // A NUL ends the text.
  if (const size_t nul = text.find(u'\0'); nul != std::u16string_view::npos)
    text = text.substr(0, nul);

  // Points into sections_, which may move its elements when it grows; the loop therefore sets it
  // again after each push_back.
  Section* current = nullptr;  // lines before the first header have none and are dropped
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = pos;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
      ++end;
    const std::u16string_view line = TrimRight(TrimLineStart(text.substr(pos, end - pos)));
    // CR LF, a lone CR and a lone LF each end a line.
    pos = end;
    if (pos < text.size()) {
      if (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n')
        pos += 2;
      else
        pos += 1;
    }

    if (line.empty() || line.front() == u';')
      continue;
    if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
      const std::u16string_view name = Trim(line.substr(1, line.size() - 2));
      std::u16string folded = fold_(name);
      const auto found = sectionIndex_.find(folded);
      if (found != sectionIndex_.end()) {
        // A repeated header continues the earlier section. Two "[A]" blocks become one, written
        // back under a single header with the lines of the second after those of the first.
        current = &sections_[found->second];
      } else {
        // The index is the size before the push, so this must precede push_back.
        sectionIndex_.emplace(std::move(folded), sections_.size());
        sections_.push_back(Section{std::u16string(name), {}, {}});
        current = &sections_.back();
      }
      continue;
    }
    if (!current)
      continue;
    // Only the first "=" separates: "Key = a=b" gives the name "Key" and the value "a=b".
    const size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) {
      AddLine(*current, Line{std::u16string(line), {}, false});
    } else {
      AddLine(*current, Line{std::u16string(TrimRight(line.substr(0, eq))),
                             std::u16string(TrimLeft(line.substr(eq + 1))), true});
    }
  }
}

void IniDocument::AddLine(Section& section, Line line) {
  // The index is taken before the push, and the name is folded before the line is moved away.
  // Overwriting the map entry is what makes the last of several equal names win.
  section.lastLine[fold_(line.name)] = section.lines.size();
  section.lines.push_back(std::move(line));
}

const IniDocument::Section* IniDocument::FindSection(std::u16string_view name) const {
  const auto found = sectionIndex_.find(fold_(name));
  return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
}

std::optional<std::u16string> IniDocument::ReadValue(std::u16string_view section,
                                                     std::u16string_view key) const {
  const Section* s = FindSection(section);
  if (!s)
    return std::nullopt;
  const auto found = s->lastLine.find(fold_(key));
  if (found == s->lastLine.end())
    return std::nullopt;
  const Line& line = s->lines[found->second];
  // A bare line shares the name map with entries, so "Key" standing after "Key=1" hides that
  // value.
  if (!line.isEntry)
    return std::nullopt;
  return line.value;
}

std::u16string IniDocument::ReadString(std::u16string_view section, std::u16string_view key,
                                       const std::u16string& fallback) const {
  std::optional<std::u16string> value = ReadValue(section, key);
  if (value)
    return std::move(*value);
  return fallback;
}

std::int32_t IniDocument::ReadInteger(std::u16string_view section, std::u16string_view key,
                                      std::int32_t fallback) const {
  const std::optional<std::u16string> value = ReadValue(section, key);
  if (!value)
    return fallback;
  // A value that is present but not a valid integer gives the fallback, just as a missing one
  // does.
  return ParseIniInteger(*value).value_or(fallback);
}

// The returned reference holds only until another section is added.
IniDocument::Section& IniDocument::SectionForWrite(std::u16string_view name) {
  std::u16string folded = fold_(name);
  const auto found = sectionIndex_.find(folded);
  if (found != sectionIndex_.end())
    return sections_[found->second];
  sectionIndex_.emplace(std::move(folded), sections_.size());
  sections_.push_back(Section{std::u16string(name), {}, {}});
  return sections_.back();
}

// The value is stored as given. A line break in it would be read back as the start of another
// line, and blanks at its ends would be trimmed on the next load, so callers must encode both
// beforehand.
void IniDocument::WriteString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view value) {
  Section& s = SectionForWrite(section);
  const auto found = s.lastLine.find(fold_(key));
  if (found != s.lastLine.end()) {
    // In place, with the name as it is spelled in the file; a bare line becomes an entry.
    Line& line = s.lines[found->second];
    line.value.assign(value);
    line.isEntry = true;
    return;
  }
  AddLine(s, Line{std::u16string(key), std::u16string(value), true});
}

void IniDocument::WriteInteger(std::u16string_view section, std::u16string_view key,
                               std::int64_t value) {
  WriteString(section, key, IntToText(value));
}

void IniDocument::RemoveKey(std::u16string_view section, std::u16string_view key) {
  const auto found = sectionIndex_.find(fold_(section));
  if (found == sectionIndex_.end())
    return;
  Section& s = sections_[found->second];
  const std::u16string folded = fold_(key);
  if (s.lastLine.find(folded) == s.lastLine.end())
    return;
  // Removing lines shifts the indexes of those behind them, so the section is rebuilt: the
  // remaining lines are set aside in order, then added again through AddLine, which fills lastLine
  // afresh.
  std::vector<Line> kept;
  kept.reserve(s.lines.size());
  for (Line& line : s.lines) {
    if (fold_(line.name) != folded)
      kept.push_back(std::move(line));
  }
  s.lines.clear();
  s.lastLine.clear();
  for (Line& line : kept)
    AddLine(s, std::move(line));
}

std::string IniDocument::ToBytes() const {
  size_t total = kByteOrderMark.size();
  for (const Section& s : sections_) {
    // Six characters surround a section's name: the brackets, the header's CR LF and the CR LF of
    // the empty line. The 3 below covers "=" and CR LF.
    total += s.name.size() + 6;
    for (const Line& line : s.lines)
      total += line.name.size() + line.value.size() + 3;
  }
  std::string bytes;
  // The sum counts UTF-16 units, and non-ASCII text takes more bytes than that; the extra eighth
  // leaves room for some of it. This is only an estimate, and the string still grows if needed.
  bytes.reserve(total + total / 8);
  bytes += kByteOrderMark;
  for (const Section& s : sections_) {
    bytes += '[';
    AppendUtf8(bytes, s.name);
    bytes += "]\r\n";
    for (const Line& line : s.lines) {
      AppendUtf8(bytes, line.name);
      // A bare line is written without "=", so the next load sees a bare line again and not an
      // entry with an empty value.
      if (line.isEntry) {
        bytes += '=';
        AppendUtf8(bytes, line.value);
      }
      bytes += "\r\n";
    }
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace quilvex
