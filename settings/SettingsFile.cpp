#include "settings/SettingsFile.h"

#include <exception>

#include "engine/Error.h"
#include "engine/Slots.h"
#include "engine/Unicode.h"

namespace quilvex {

namespace {

constexpr std::u16string_view kSettingsSection = u"Settings";
constexpr std::u16string_view kMethodKey = u"Method";
constexpr std::u16string_view kTextKey = u"Text";
constexpr std::u16string_view kHotkeyKey = u"Hotkey";
constexpr std::u16string_view kParamsSection = u"Params";
constexpr std::u16string_view kLanguageKey = u"LanguageID";

std::u16string SlotSection(int slot) {
  return u"String" + IntToText(slot);
}

}  // namespace

SettingsFile::SettingsFile(IFileSystem& fs, std::u16string settingsPath, NameFolding fold,
                           EditsSinceFailedLoad* edits)
    : fs_(fs),
      path_(std::move(settingsPath)),
      fold_(fold ? std::move(fold) : AsciiUpperCase),
      edits_(edits ? *edits : ownEdits_) {}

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

void SettingsFile::LoadSettings(ISettingsHost& host) {
  // Whatever the user set before is gone from the rows once they are emptied; until the rows are
  // filled again, a save must not take them for the file's content.
  edits_.LoadStarted();
  ClearRows(host);
  host.SetLoading(true);
  try {
    const IniDocument doc = Read();
    int method = doc.ReadInteger(kSettingsSection, kMethodKey, kDefaultMethod);
    if (method < 0 || method >= kMethodCount)
      method = kDefaultMethod;
    host.SetMethodIndex(method);
    host.SetMethodTag(method);
    for (int slot = 1; slot <= SlotCount; ++slot) {
      if (!host.HasSlotRow(slot))
        continue;
      const std::u16string section = SlotSection(slot);
      host.SetSlotText(slot, doc.ReadString(section, kTextKey, {}));
      // The box keeps only the low 16 bits of the number.
      host.SetSlotHotKey(slot, doc.ReadInteger(section, kHotkeyKey, 0));
    }
    edits_.LoadFilled();
    // A missing key keeps the language that is current now.
    host.SetCurrentLanguage(
        doc.ReadInteger(kParamsSection, kLanguageKey, host.CurrentLanguageId()));
    host.UpdateLanguageTexts();
  } catch (...) {
    host.SetLoading(false);
    host.MarkSaved(true);
    throw;
  }
  host.SetLoading(false);
  host.MarkSaved(true);
}

void SettingsFile::SaveSettings(ISettingsHost& host) {
  IniDocument doc = Read();
  // After a failed load the rows do not show the file: only what the user set since is written,
  // and the rest keeps what the file holds.
  if (edits_.WritesMethod())
    doc.WriteInteger(kSettingsSection, kMethodKey, host.MethodIndex());
  for (int slot = 1; slot <= SlotCount; ++slot) {
    if (!host.HasSlotRow(slot) || !edits_.WritesSlot(slot))
      continue;
    const std::u16string section = SlotSection(slot);
    doc.WriteString(section, kTextKey, host.SlotText(slot));
    doc.WriteInteger(section, kHotkeyKey, static_cast<std::uint16_t>(host.SlotHotKey(slot)));
  }
  if (edits_.WritesLanguage())
    doc.WriteInteger(kParamsSection, kLanguageKey, host.CurrentLanguageId());
  Write(doc);  // a failure here skips MarkSaved: Save and Cancel changes stay enabled
  host.MarkSaved(true);
}

void SettingsFile::ClearSettings(ISettingsHost& host) {
  ClearRows(host);
  edits_.Cleared();
}

void SettingsFile::ClearRows(ISettingsHost& host) {
  host.SetLoading(true);
  try {
    for (int slot = 1; slot <= SlotCount; ++slot) {
      if (!host.HasSlotRow(slot))
        continue;
      host.SetSlotText(slot, {});
      host.SetSlotHotKey(slot, 0);
    }
  } catch (const Error& e) {
    host.SetLoading(false);
    throw Error(host.Constant(u"Serclear") + u":\r" + e.Message());
  } catch (const std::exception& e) {
    host.SetLoading(false);
    throw Error(host.Constant(u"Serclear") + u":\r" + Utf16(e.what()));
  }
  host.SetLoading(false);
  host.MarkSaved(true);
}

void SettingsFile::SaveLanguageID(ISettingsHost& host) {
  // The choice is the user's, written or not: a later save writes it again.
  edits_.LanguageChosen();
  IniDocument doc = Read();
  doc.WriteInteger(kParamsSection, kLanguageKey, host.CurrentLanguageId());
  Write(doc);
}

}  // namespace quilvex
