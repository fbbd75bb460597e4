#include "settings/SettingsStore.h"

namespace quilvex {

SettingsStore::SettingsStore(IFileSystem& fs, NameFolding fold)
    : fs_(fs), fold_(fold ? std::move(fold) : AsciiUpperCase) {}

SettingsFile SettingsStore::File() {
  return SettingsFile(fs_, path_, fold_);
}

bool SettingsStore::FileExists() {
  return File().Exists();
}

void SettingsStore::MarkOwn(int slot) {
  if (ownParts_)
    ownParts_->slots[static_cast<std::size_t>(slot)] = true;
}

void SettingsStore::EditSlotText(int slot, std::u16string text) {
  if (!Settings::IsSlot(slot))
    return;
  value_.Slot(slot).text = std::move(text);
  MarkOwn(slot);
  changed_ = true;
}

void SettingsStore::EditSlotHotKey(int slot, ShortCut code) {
  if (!Settings::IsSlot(slot))
    return;
  value_.Slot(slot).hotKey = code;
  MarkOwn(slot);
  changed_ = true;
}

void SettingsStore::EditMethod(int method) {
  value_.method = method;
  if (ownParts_)
    ownParts_->method = true;
  changed_ = true;
}

void SettingsStore::SetLanguage(std::int32_t lcid) {
  if (lcid == value_.language)
    return;
  value_.language = lcid;
  if (ownParts_)
    ownParts_->language = true;
}

void SettingsStore::Load(std::int32_t currentLanguage) {
  for (SlotValue& s : value_.slots)
    s = {};
  changed_ = false;
  try {
    Settings loaded = File().Load(currentLanguage);
    value_ = std::move(loaded);
    ownParts_.reset();
  } catch (...) {
    // What the file holds is unknown now: the emptied slots must not overwrite it.
    ownParts_ = std::make_unique<SettingsParts>(SettingsParts::None());
    throw;
  }
}

void SettingsStore::Save() {
  File().Save(value_, ownParts_ ? *ownParts_ : SettingsParts::All());
  changed_ = false;
}

void SettingsStore::Clear() {
  for (int slot = 1; slot <= SlotCount; ++slot) {
    value_.Slot(slot) = {};
    MarkOwn(slot);
  }
  changed_ = false;
}

void SettingsStore::SaveLanguage() {
  File().SaveLanguageID(value_.language);
}

}  // namespace quilvex
