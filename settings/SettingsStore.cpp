/*
 * Keeps the settings in memory in step with a settings file that can change on its own. Edits go
 * into value_ and set a flag per field in edits_; Save writes the flagged fields and resets the
 * flags, while TakeFileChange replaces only fields without one. knownBytes_ tells new file content
 * from what was last loaded or saved. changed_ is separate from edits_: SetLanguage and Clear set
 * flags without raising it.
 */
#include "settings/SettingsStore.h"

namespace quilvex {

SettingsStore::SettingsStore(IFileSystem& fs, NameFolding fold)
    : fs_(fs), fold_(fold ? std::move(fold) : AsciiUpperCase) {}

// Each call makes a new object, so a caller that needs Bytes() must keep the one it read or wrote
// with.
SettingsFile SettingsStore::File() {
  return SettingsFile(fs_, path_, fold_);
}

bool SettingsStore::FileExists() {
  return File().Exists();
}

void SettingsStore::EditSlotText(int slot, std::u16string text) {
  // Must come before the unchecked array index below: a negative slot cast to size_t becomes a
  // huge index.
  if (!Settings::IsSlot(slot))
    return;
  value_.Slot(slot).text = std::move(text);
  edits_.text[static_cast<std::size_t>(slot)] = true;
  changed_ = true;
}

void SettingsStore::EditSlotHotKey(int slot, ShortCut code) {
  if (!Settings::IsSlot(slot))
    return;
  value_.Slot(slot).hotKey = code;
  edits_.hotKey[static_cast<std::size_t>(slot)] = true;
  changed_ = true;
}

void SettingsStore::EditMethod(InsertionMethod method) {
  value_.method = method;
  edits_.method = true;
  changed_ = true;
}

void SettingsStore::SetLanguage(std::int32_t lcid) {
  if (lcid == value_.language)
    return;
  value_.language = lcid;
  edits_.language = true;
}

void SettingsStore::Load(std::int32_t currentLanguage) {
  for (SlotValue& s : value_.slots)
    s = {};
  changed_ = false;
  edits_ = SettingsParts::None();
  knownBytes_.clear();
  SettingsFile file = File();
  try {
    value_ = file.Load(currentLanguage);
    holdsFile_ = true;
    knownBytes_ = file.Bytes();
  } catch (...) {
    // What the file holds is unknown now: the emptied slots must not overwrite it.
    holdsFile_ = false;
    throw;
  }
}

void SettingsStore::Save() {
  SettingsFile file = File();
  // A throw leaves here before the flags are reset, so the next Save writes the same edits.
  value_ =
      file.Save(value_, edits_, holdsFile_ ? OtherFields::kFileOrValue : OtherFields::kFileOnly);
  edits_ = SettingsParts::None();
  holdsFile_ = true;
  changed_ = false;
  knownBytes_ = file.Bytes();
}

void SettingsStore::Clear() {
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    value_.Slot(slot) = {};
    edits_.SetSlot(slot);
  }
  changed_ = false;
}

void SettingsStore::SaveLanguage() {
  File().SaveLanguageID(value_.language);
  edits_.language = false;
  // The bytes written are not taken as known: other fields of the file may have changed since
  // this program read it, and the next look at the file takes them.
}

bool SettingsStore::TakeFileChange(std::int32_t currentLanguage) {
  SettingsFile file = File();
  // Load gives defaults for a missing file, and those would replace the unedited fields.
  if (!file.Exists())
    return false;
  const Settings held = file.Load(currentLanguage);
  if (file.Bytes() == knownBytes_)
    return false;
  knownBytes_ = file.Bytes();
  holdsFile_ = true;

  Settings next = value_;
  if (!edits_.method)
    next.method = held.method;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const auto n = static_cast<std::size_t>(slot);
    // If slot 2 has an edited text and an unedited hotkey, new values for both on disk change only
    // the hotkey.
    if (!edits_.text[n])
      next.Slot(slot).text = held.Slot(slot).text;
    if (!edits_.hotKey[n])
      next.Slot(slot).hotKey = held.Slot(slot).hotKey;
  }
  if (!edits_.language)
    next.language = held.language;
  if (next == value_)
    return false;
  value_ = std::move(next);
  return true;
}

void SettingsStore::RemoveWriteLeftovers() {
  fs_.RemoveWriteLeftovers(path_);
}

}  // namespace quilvex
