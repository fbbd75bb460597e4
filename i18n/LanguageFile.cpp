/*
 * Reads and writes language files. On reading, the bytes are decoded to UTF-16, Lines hands out
 * trimmed lines, and SectionName and SplitEntry sort them into parameters, form texts and
 * constants. The section met last decides how an entry is treated: values of the two known
 * sections have their escapes resolved, parameters stay raw, and entries of other sections are
 * dropped. ReadLanguageIdFromHead walks the same lines but stops as soon as LANGID is settled.
 * WriteLanguageFile produces the same format, with EscapeValue protecting what trimming and line
 * splitting would destroy.
 */
#include "i18n/LanguageFile.h"

#include <optional>
#include <set>

#include "base/Error.h"
#include "base/Unicode.h"

namespace quilvex {

namespace {

constexpr std::u16string_view kParamLangId = u"LANGID";
constexpr std::u16string_view kSectionForm = u"Form1";
constexpr std::u16string_view kSectionConstants = u"$CONSTANTS";

// Windows-1252 at 0x80..0x9F; the five bytes the code page leaves undefined map to the C1
// control of the same value, as the system's conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Cannot fail, since each byte has a character: 0x80 becomes 0x20AC through the table, while bytes
// outside 0x80..0x9F, such as 0xE9, keep their value.
std::u16string DecodeCp1252(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out.push_back(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : static_cast<char16_t>(b));
  }
  return out;
}

// The byte-order mark must already be removed. The bytes 41 00 give 0x0041 in little-endian order
// and 0x4100 in big-endian order. Surrogates are copied as they come, without a check that they
// form pairs.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0)
    throw Error(u"The language file is not valid UTF-16 text: it has an odd number of bytes.");
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    out[i] = static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
  }
  return out;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  return EqualAsciiNoCase(a, b);
}

std::u16string FoldAscii(std::u16string_view s) {
  return AsciiUpperCase(s);
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}
bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Accepts "_a1" but neither "1a" nor an empty name. Only ASCII letters pass, which is why folding
// ASCII case is enough to find duplicate names.
bool IsIdentifier(std::u16string_view s) {
  if (s.empty() || !(IsLetter(s[0]) || s[0] == u'_'))
    return false;
  for (char16_t c : s) {
    if (!(IsLetter(c) || IsDigit(c) || c == u'_'))
      return false;
  }
  return true;
}

// A decimal integer that fits in 32 bits, with an optional sign; nothing else.
std::optional<std::int32_t> ParseInt32(std::u16string_view s, bool allowSign) {
  bool negative = false;
  if (allowSign && !s.empty() && (s[0] == u'-' || s[0] == u'+')) {
    negative = s[0] == u'-';
    s.remove_prefix(1);
  }
  if (s.empty())
    return std::nullopt;
  long long v = 0;
  for (char16_t c : s) {
    if (!IsDigit(c))
      return std::nullopt;
    v = v * 10 + (c - u'0');
    // Checked after each digit, so v cannot overflow however long the input is. The limit is one
    // above the largest positive value to let "-2147483648" through.
    if (v > 2147483648LL)
      return std::nullopt;
  }
  if (negative)
    v = -v;
  // Refuses 2147483648 without a minus sign, which the check in the loop let pass.
  if (v > 2147483647LL)
    return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// Walks the text line by line (CR LF, lone CR or lone LF), giving each line trimmed with its
// index counted from 0.
class Lines {
 public:
  // Keeps a view of the text, and the lines given out are views too, so the text must outlive
  // both.
  explicit Lines(std::u16string_view text) : text_(text) {}

  // Whether the line Next gave last was the text's last one (it may be cut short when the text
  // is the first part of a file).
  bool AtEnd() const { return done_; }

  // An empty text still gives one empty line, and a text ending in a line break gives an empty
  // last line: "a" CR LF yields "a", then "". AtEnd is therefore true only for a line that no line
  // break closes.
  bool Next(std::u16string_view& line, int& index) {
    if (done_)
      return false;
    size_t end = pos_;
    while (end < text_.size() && text_[end] != u'\r' && text_[end] != u'\n')
      ++end;
    line = Trim(text_.substr(pos_, end - pos_));
    index = index_++;
    if (end == text_.size())
      done_ = true;
    else
      end += (text_[end] == u'\r' && end + 1 < text_.size() && text_[end + 1] == u'\n') ? 2 : 1;
    pos_ = end;
    return true;
  }

 private:
  std::u16string_view text_;
  size_t pos_ = 0;
  int index_ = 0;
  bool done_ = false;
};

// A section header "[Name]": returns the name trimmed.
std::optional<std::u16string_view> SectionName(std::u16string_view line) {
  // The size check keeps a lone "[" or "]" out and makes the subtraction below safe. The line must
  // be trimmed already, or a blank after "]" would hide the header.
  if (line.size() < 2 || line.front() != u'[' || line.back() != u']')
    return std::nullopt;
  return Trim(line.substr(1, line.size() - 2));
}

bool SplitEntry(std::u16string_view line, std::u16string_view& name, std::u16string_view& value) {
  // The first "=" divides the line, so a value may contain more of them: "a=b=c" gives "a" and
  // "b=c". Name and value may both come out empty.
  const size_t eq = line.find(u'=');
  if (eq == std::u16string_view::npos)
    return false;
  name = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return true;
}

[[noreturn]] void Reject(int line, const std::u16string& reason) {
  throw Error(u"Loading translations failed.\r\nLine " + IntToText(line) + u": " + reason);
}

// The first LANGID decides even when its value is not a number: the result is then 0, and a later
// LANGID line is not consulted.
std::int32_t LangIdOf(const std::vector<NamedText>& parameters) {
  for (const auto& p : parameters) {
    if (EqualNoCase(p.name, kParamLangId))
      return ParseInt32(p.text, true).value_or(0);
  }
  return 0;
}

// Expects a trimmed line, so that an indented ";" counts as well; blank lines are treated as
// comments.
bool IsComment(std::u16string_view line) {
  return line.empty() || line.front() == u';';
}

}  // namespace

std::u16string DecodeLanguageFileBytes(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    return Utf16(bytes.substr(3));
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
    return DecodeUtf16(bytes.substr(2), false);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
    return DecodeUtf16(bytes.substr(2), true);
  // UTF-8 has to be tried before Windows-1252: the strict decoder can refuse the bytes, whereas
  // the code page accepts any of them and would turn UTF-8 letters into wrong characters.
  if (auto text = DecodeUtf8Strict(bytes))
    return std::move(*text);
  return DecodeCp1252(bytes);
}

std::u16string UnescapeValue(std::u16string_view value) {
  std::u16string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char16_t c = value[i];
    // A backslash at the very end has nothing to escape and stays as it is.
    if (c != u'\\' || i + 1 >= value.size()) {
      out.push_back(c);
      continue;
    }
    const char16_t n = value[i + 1];
    if (n == u'n') {
      out += u"\r\n";
      ++i;
    } else if (n == u't') {
      out.push_back(u'\t');
      ++i;
    } else if (n == u'\\') {
      out.push_back(u'\\');
      ++i;
    } else if (IsDigit(n) && i + 2 < value.size() && IsDigit(value[i + 2])) {
      // The code is decimal and takes exactly two digits: "\65" gives character 65, "A", and
      // "\099" gives a tab followed by "9".
      out.push_back(static_cast<char16_t>((n - u'0') * 10 + (value[i + 2] - u'0')));
      i += 2;
    } else {
      // An unknown escape keeps its backslash, and the character after it is read normally in the
      // next round: "\q" stays "\q", and so does "\3x", which has only one digit.
      out.push_back(c);
    }
  }
  return out;
}

std::u16string EscapeValue(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // Only the pair CR LF becomes "\n", because UnescapeValue turns "\n" back into both
    // characters. A lone CR or LF must keep its own code to survive the round trip.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      out += u"\\n";
      ++i;
    } else if (c == u'\t') {
      out += u"\\t";
    } else if (c == u'\\') {
      out += u"\\\\";
    } else if (c < u' ') {
      // Other control characters, a lone CR or LF among them, by their two-digit code.
      out.push_back(u'\\');
      // Here c is below 32, so two digits are enough: a lone LF, 10, becomes "\10" and character 3
      // becomes "\03". The leading zero is needed because UnescapeValue wants two digits.
      out.push_back(static_cast<char16_t>(u'0' + c / 10));
      out.push_back(static_cast<char16_t>(u'0' + c % 10));
    } else if (c == u' ' && (i == 0 || i + 1 == text.size())) {
      // A blank at either end would be trimmed away when the file is read.
      out += u"\\32";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

LanguageFileContent ParseLanguageFile(std::string_view bytes) {
  const std::u16string text = DecodeLanguageFileBytes(bytes);
  LanguageFileContent content;
  // Parameters come before any header; once a header has been met, nothing leads back to this
  // state. A known section may appear again and then goes on filling the same collection.
  enum class Section { kParameters, kForm, kConstants, kOther } section = Section::kParameters;
  std::set<std::u16string> constantNames;
  Lines lines(text);
  std::u16string_view line;
  int index = 0;
  while (lines.Next(line, index)) {
    if (IsComment(line))
      continue;
    // Tested before the entry split, so a line such as "[a=b]" is a header and not an entry.
    if (auto name = SectionName(line)) {
      section = EqualNoCase(*name, kSectionForm)        ? Section::kForm
                : EqualNoCase(*name, kSectionConstants) ? Section::kConstants
                                                        : Section::kOther;
      continue;
    }
    std::u16string_view name, value;
    // A line without "=" is skipped silently rather than rejected.
    if (!SplitEntry(line, name, value))
      continue;
    switch (section) {
      case Section::kParameters:
        content.parameters.push_back({std::u16string(name), std::u16string(value)});
        break;
      case Section::kForm: {
        // An ID carries no sign. An entry whose name is not such a number is skipped, not
        // rejected.
        const auto id = ParseInt32(name, false);
        if (!id)
          break;
        // IDs are compared as numbers, so "12" and "00000012" are duplicates and the file is
        // rejected.
        if (!content.properties.emplace(*id, UnescapeValue(value)).second)
          Reject(index, u"Duplicate property value translation ID (" + IntToText(*id) + u")");
        break;
      }
      case Section::kConstants:
        if (!IsIdentifier(name))
          Reject(index, u"Invalid constant name (\"" + std::u16string(name) + u"\")");
        // The set holds folded names for the duplicate check, while the constants keep the
        // spelling of the file.
        if (!constantNames.insert(FoldAscii(name)).second)
          Reject(index, u"Duplicate constant name (\"" + std::u16string(name) + u"\")");
        content.constants.push_back({std::u16string(name), UnescapeValue(value)});
        break;
      case Section::kOther:
        break;
    }
  }
  content.langId = LangIdOf(content.parameters);
  return content;
}

std::int32_t ReadLanguageId(std::string_view bytes) {
  // With whole set to true an empty result cannot come back, so the dereference needs no check.
  return *ReadLanguageIdFromHead(bytes, true);
}

std::optional<std::int32_t> ReadLanguageIdFromHead(std::string_view head, bool whole) {
  // A head cut inside a multi-byte character may fall back to Windows-1252; LANGID and section
  // lines are ASCII, which both readings give alike.
  const std::u16string text = DecodeLanguageFileBytes(head);
  Lines lines(text);
  std::u16string_view line;
  int index = 0;
  while (lines.Next(line, index)) {
    // The last line of a head may go on in the rest of the file: it decides nothing.
    if (!whole && lines.AtEnd())
      return std::nullopt;
    if (IsComment(line))
      continue;
    // Parameters end at the first header, so a LANGID further down does not count and the answer
    // is 0.
    if (SectionName(line))
      break;
    // The first LANGID line counts, as in LangIdOf.
    std::u16string_view name, value;
    if (SplitEntry(line, name, value) && EqualNoCase(name, kParamLangId))
      return ParseInt32(value, true).value_or(0);
  }
  // Reached after a section header, or at the end of a whole file. A head that is not whole leaves
  // the loop earlier, as even an empty one gives a last line.
  return 0;
}

// Constants are written in the order given, properties by ascending ID. Names are not checked
// here: ParseLanguageFile rejects the file if a constant's name is not an identifier or repeats.
std::string WriteLanguageFile(const std::vector<std::u16string>& comment,
                              const std::vector<NamedText>& parameters,
                              const std::map<int, std::u16string>& properties,
                              const std::vector<NamedText>& constants) {
  std::u16string text;
  for (const auto& c : comment)
    text += u"; " + c + u"\r\n";
  // Parameters go out without escaping because ParseLanguageFile keeps them raw. Their text must
  // therefore hold no line break, or the rest would be read as a line of its own.
  for (const auto& p : parameters)
    text += p.name + u"=" + p.text + u"\r\n";
  text += u"\r\n[" + std::u16string(kSectionForm) + u"]\r\n";
  for (const auto& [id, value] : properties) {
    std::u16string digits = IntToText(id);
    // Pads with zeros on the left: 12 becomes "00000012". Longer numbers are written in full.
    if (digits.size() < 8)
      digits.insert(0, 8 - digits.size(), u'0');
    text += digits + u"=" + EscapeValue(value) + u"\r\n";
  }
  text += u"\r\n[" + std::u16string(kSectionConstants) + u"]\r\n";
  for (const auto& c : constants)
    text += c.name + u"=" + EscapeValue(c.text) + u"\r\n";
  return "\xEF\xBB\xBF" + EncodeUtf8(text);
}

}  // namespace quilvex
