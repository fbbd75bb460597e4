#include "settings/SettingsFile.h"

#include <algorithm>

#include "base/Error.h"
#include "base/Unicode.h"
#include "engine/ShortCut.h"

namespace quilvex {

namespace {

constexpr std::u16string_view kSettingsSection = u"Settings";
constexpr std::u16string_view kMethodKey = u"Method";
constexpr std::u16string_view kTextKey = u"Text";
constexpr std::u16string_view kExactTextKey = u"ExactText";
constexpr std::u16string_view kHotkeyKey = u"Hotkey";
constexpr std::u16string_view kParamsSection = u"Params";
constexpr std::u16string_view kLanguageKey = u"LanguageID";
// Set by hand to a number other than 0, it lets the snippets into the clipboard history.
constexpr std::u16string_view kClipboardHistoryKey = u"ClipboardHistory";
// Set by hand, the milliseconds between characters typed as keystrokes.
constexpr std::u16string_view kTypingDelayKey = u"TypingDelay";
// Set by hand: a number other than 0 puts the clipboard's earlier content back after each press;
// a number of seconds above 0 takes a snippet off the clipboard that long after its press.
constexpr std::u16string_view kClipboardRestoreKey = u"ClipboardRestore";
constexpr std::u16string_view kClipboardClearSecondsKey = u"ClipboardClearSeconds";

constexpr char16_t kQuote = u'"';

std::u16string SlotSection(int slot) {
  return u"String" + IntToText(slot);
}

bool Holds(const IniDocument& doc, std::u16string_view section, std::u16string_view key) {
  return doc.ReadValue(section, key).has_value();
}

// The exact form of a slot's text where it is needed; where it is not, an old one goes (it would
// agree with the new "Text" and bring back blanks the text no longer has).
void WriteExactText(IniDocument& doc, const std::u16string& section, const std::u16string& text) {
  if (NeedsExactText(text))
    doc.WriteString(section, kExactTextKey, ExactTextValue(text));
  else
    doc.RemoveKey(section, kExactTextKey);
}

}  // namespace

std::u16string LineBreaksAsTokens(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
      out += kLineBreakToken;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool NeedsExactText(std::u16string_view text) {
  return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

std::u16string ExactTextValue(std::u16string_view text) {
  std::u16string value;
  value.reserve(text.size() + 2);
  value += kQuote;
  value += text;
  value += kQuote;
  return value;
}

std::optional<std::u16string> TextOfExactValue(std::u16string_view value) {
  if (value.size() < 2 || value.front() != kQuote || value.back() != kQuote)
    return std::nullopt;
  return std::u16string(value.substr(1, value.size() - 2));
}

SettingsFile::SettingsFile(IFileSystem& fs, std::u16string settingsPath, NameFolding fold)
    : fs_(fs), path_(std::move(settingsPath)), fold_(fold ? std::move(fold) : AsciiUpperCase) {}

bool SettingsFile::Exists() {
  return fs_.FileExists(path_);
}

IniDocument SettingsFile::Read() {
  IniDocument doc(fold_);
  bytes_.clear();
  // A missing file reads as empty; reading never creates it.
  if (!fs_.FileExists(path_))
    return doc;
  // A file above the limit is refused as one that cannot be read: a failed load, and no save
  // writes over it.
  std::string bytes = fs_.ReadFileWithinLimit(path_);
  doc.LoadBytes(bytes);
  // The reading rules end the text at a NUL, and a save would then write the slots after it
  // empty: a file that holds one is refused as a whole, as one that is not UTF-8 is.
  if (bytes.find('\0') != std::string::npos)
    throw Error(u"The settings file \"" + path_ + u"\" contains a NUL character");
  bytes_ = std::move(bytes);
  return doc;
}

void SettingsFile::Write(const IniDocument& doc) {
  std::string bytes = doc.ToBytes();
  fs_.WriteFile(path_, bytes);
  bytes_ = std::move(bytes);
}

Settings SettingsFile::ValueOf(const IniDocument& doc, std::int32_t currentLanguage) {
  Settings value;
  const std::int32_t method =
      doc.ReadInteger(kSettingsSection, kMethodKey, static_cast<int>(kDefaultMethod));
  value.method =
      method >= 0 && method < kMethodCount ? static_cast<InsertionMethod>(method) : kDefaultMethod;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const std::u16string section = SlotSection(slot);
    SlotValue& s = value.Slot(slot);
    s.text = doc.ReadString(section, kTextKey, {});
    // The exact form counts only beside a "Text" that says the same: a hand edit of "Text" wins.
    if (const auto exact = doc.ReadValue(section, kExactTextKey);
        exact && Holds(doc, section, kTextKey)) {
      if (auto text = TextOfExactValue(*exact); text && Trim(*text) == s.text)
        s.text = std::move(*text);
    }
    s.hotKey = HotKeyBoxCode(doc.ReadInteger(section, kHotkeyKey, 0));
  }
  // A missing key keeps the language that is current now.
  value.language = doc.ReadInteger(kParamsSection, kLanguageKey, currentLanguage);
  value.clipboardHistory = doc.ReadInteger(kParamsSection, kClipboardHistoryKey, 0) != 0;
  // A negative delay is none; a longer one than a press takes is cut to its bound.
  const std::int32_t delay = doc.ReadInteger(kParamsSection, kTypingDelayKey, 0);
  value.typingDelayMs = static_cast<std::uint32_t>(
      std::clamp<std::int32_t>(delay, 0, static_cast<std::int32_t>(kMaxTypingDelayMs)));
  value.clipboardRestore = doc.ReadInteger(kParamsSection, kClipboardRestoreKey, 0) != 0;
  const std::int32_t clearSeconds = doc.ReadInteger(kParamsSection, kClipboardClearSecondsKey, 0);
  value.clipboardClearSeconds =
      clearSeconds <= 0
          ? 0
          : std::min(static_cast<std::uint32_t>(clearSeconds), kMaxClipboardClearSeconds);
  return value;
}

Settings SettingsFile::Load(std::int32_t currentLanguage) {
  return ValueOf(Read(), currentLanguage);
}

Settings SettingsFile::Save(const Settings& value, const SettingsParts& parts, OtherFields others) {
  IniDocument doc = Read();
  // A field the parts do not name is written from the value only where the file has none.
  const auto writes = [&](bool named, std::u16string_view section, std::u16string_view key) {
    return named || (others == OtherFields::kFileOrValue && !Holds(doc, section, key));
  };
  if (writes(parts.method, kSettingsSection, kMethodKey))
    doc.WriteInteger(kSettingsSection, kMethodKey, static_cast<int>(value.method));
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const auto n = static_cast<std::size_t>(slot);
    const std::u16string section = SlotSection(slot);
    const SlotValue& s = value.Slot(slot);
    const bool text = writes(parts.text[n], section, kTextKey);
    // The rows take line breaks as tokens already; a text with one never ends a line of the file,
    // whichever way it came.
    const std::u16string oneLine = LineBreaksAsTokens(s.text);
    if (text)
      doc.WriteString(section, kTextKey, oneLine);
    if (writes(parts.hotKey[n], section, kHotkeyKey))
      doc.WriteInteger(section, kHotkeyKey, s.hotKey);
    if (text)
      WriteExactText(doc, section, oneLine);
  }
  if (writes(parts.language, kParamsSection, kLanguageKey))
    doc.WriteInteger(kParamsSection, kLanguageKey, value.language);
  Write(doc);
  return ValueOf(doc, value.language);
}

void SettingsFile::SaveLanguageID(std::int32_t lcid) {
  IniDocument doc = Read();
  doc.WriteInteger(kParamsSection, kLanguageKey, lcid);
  Write(doc);
}

}  // namespace quilvex
