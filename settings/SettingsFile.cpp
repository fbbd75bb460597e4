#include "settings/SettingsFile.h"

#include "base/Unicode.h"
#include "engine/ShortCut.h"

namespace quilvex {

namespace {

constexpr std::u16string_view kSettingsSection = u"Settings";
constexpr std::u16string_view kMethodKey = u"Method";
constexpr std::u16string_view kTextKey = u"Text";
constexpr std::u16string_view kHotkeyKey = u"Hotkey";
constexpr std::u16string_view kParamsSection = u"Params";
constexpr std::u16string_view kLanguageKey = u"LanguageID";
// Set by hand to a number other than 0, it lets the snippets into the clipboard history.
constexpr std::u16string_view kClipboardHistoryKey = u"ClipboardHistory";

std::u16string SlotSection(int slot) {
  return u"String" + IntToText(slot);
}

}  // namespace

SettingsFile::SettingsFile(IFileSystem& fs, std::u16string settingsPath, NameFolding fold)
    : fs_(fs), path_(std::move(settingsPath)), fold_(fold ? std::move(fold) : AsciiUpperCase) {}

bool SettingsFile::Exists() {
  return fs_.FileExists(path_);
}

IniDocument SettingsFile::Read() {
  IniDocument doc(fold_);
  // A missing file reads as empty; reading never creates it.
  if (fs_.FileExists(path_))
    doc.LoadBytes(fs_.ReadFile(path_));
  return doc;
}

void SettingsFile::Write(const IniDocument& doc) {
  fs_.WriteFile(path_, doc.ToBytes());
}

Settings SettingsFile::Load(std::int32_t currentLanguage) {
  const IniDocument doc = Read();
  Settings value;
  value.method = doc.ReadInteger(kSettingsSection, kMethodKey, kDefaultMethod);
  if (value.method < 0 || value.method >= kMethodCount)
    value.method = kDefaultMethod;
  for (int slot = 1; slot <= SlotCount; ++slot) {
    const std::u16string section = SlotSection(slot);
    SlotValue& s = value.Slot(slot);
    s.text = doc.ReadString(section, kTextKey, {});
    // A text box shows nothing past a NUL, and saves nothing past it either.
    if (const auto nul = s.text.find(u'\0'); nul != std::u16string::npos)
      s.text.resize(nul);
    s.hotKey = HotKeyBoxCode(doc.ReadInteger(section, kHotkeyKey, 0));
  }
  // A missing key keeps the language that is current now.
  value.language = doc.ReadInteger(kParamsSection, kLanguageKey, currentLanguage);
  value.clipboardHistory = doc.ReadInteger(kParamsSection, kClipboardHistoryKey, 0) != 0;
  return value;
}

void SettingsFile::Save(const Settings& value, const SettingsParts& parts) {
  IniDocument doc = Read();
  if (parts.method)
    doc.WriteInteger(kSettingsSection, kMethodKey, value.method);
  for (int slot = 1; slot <= SlotCount; ++slot) {
    if (!parts.slots[static_cast<std::size_t>(slot)])
      continue;
    const std::u16string section = SlotSection(slot);
    const SlotValue& s = value.Slot(slot);
    doc.WriteString(section, kTextKey, s.text);
    doc.WriteInteger(section, kHotkeyKey, s.hotKey);
  }
  if (parts.language)
    doc.WriteInteger(kParamsSection, kLanguageKey, value.language);
  Write(doc);
}

void SettingsFile::SaveLanguageID(std::int32_t lcid) {
  IniDocument doc = Read();
  doc.WriteInteger(kParamsSection, kLanguageKey, lcid);
  Write(doc);
}

}  // namespace quilvex
