#include "engine/HotKeys.h"

#include "base/ExternalNames.h"
#include "base/Swallowed.h"
#include "base/Unicode.h"
#include "engine/Ports.h"

namespace quilvex {

std::u16string HotKeyAtomName(int slot) {
  return external::kHotKeyAtomPrefix + IntToText(slot);
}

bool TakesKeyFromEveryProgram(ShortCut code) {
  return code != 0 && (code & (kShortCutCtrl | kShortCutAlt)) == 0;
}

bool ReservedByWindows(ShortCut code) {
  constexpr std::uint16_t kVkF12 = 0x7B;
  const KeyAndShift key = ShortCutToKey(code);
  if (key.key == kVkF12 && key.shift == 0)
    return true;
  return key.key == kVkLWin || key.key == kVkRWin;
}

namespace {
// The lowest slot below `slot` whose code gives the same combination as its own (0: none).
int LowerSlotWithSameCombination(const SlotCodes& codes, std::size_t slot) {
  const HotKeyCombo combo = ShortCutToHotKey(codes[slot]);
  for (std::size_t j = 1; j < slot; ++j) {
    if (codes[j] != 0 && ShortCutToHotKey(codes[j]) == combo)
      return static_cast<int>(j);
  }
  return 0;
}
}  // namespace

void HotKeyTable::ReleaseSlot(std::size_t slot) {
  // The entry is cleared before the system is called, so that a failure half-way can never
  // lead to the same registration or atom reference being given back twice.
  const std::int32_t id = hotKeyIds_[slot];
  const bool wasRegistered = registered_[slot];
  registered_[slot] = false;
  hotKeyIds_[slot] = 0;
  if (wasRegistered)
    host_.Unregister(id);
  if (id != 0)
    host_.DeleteAtom(static_cast<std::uint16_t>(id & 0xFFFF));
}

void HotKeyTable::RegisterHotKeys(const Settings& settings) {
  // Whatever an earlier pass still holds goes first, so that every combination is free for the
  // lowest slot that asks for it and no atom reference is taken twice.
  UnregisterHotKeys();
  passCodes_.fill(0);
  outcomes_.fill({});
  for (std::size_t i = 1; i <= static_cast<std::size_t>(kSlotCount); ++i) {
    try {
      const int slot = static_cast<int>(i);
      const ShortCut code = settings.Slot(slot).hotKey;
      if (code == 0)
        continue;
      passCodes_[i] = code;
      outcomes_[i] = {HotKeyOutcome::kTaken, 0};  // until the system has taken it
      const std::uint16_t atom = host_.AddAtom(HotKeyAtomName(slot));
      if (atom == 0)
        continue;  // no identifier: nothing held, nothing to register
      hotKeyIds_[i] = atom;
      const HotKeyCombo combo = ShortCutToHotKey(code);
      registered_[i] = host_.Register(hotKeyIds_[i], combo.modifiers, combo.key);
      if (registered_[i])
        outcomes_[i] = {HotKeyOutcome::kRegistered, 0};
      else if (const int lower = LowerSlotWithSameCombination(passCodes_, i))
        outcomes_[i] = {HotKeyOutcome::kDuplicate, lower};
    } catch (...) {
      // One slot's failure never stops the pass.
      NoteSwallowed("HotKeyTable::RegisterHotKeys");
    }
  }
}

bool HotKeyTable::WouldRegister(ShortCut code) {
  const HotKeyCombo combo = ShortCutToHotKey(code);
  for (std::size_t i = 1; i <= static_cast<std::size_t>(kSlotCount); ++i) {
    if (registered_[i] && ShortCutToHotKey(passCodes_[i]) == combo)
      return true;
  }
  if (!host_.Register(kProbeHotKeyId, combo.modifiers, combo.key))
    return false;
  host_.Unregister(kProbeHotKeyId);
  return true;
}

SlotOutcome HotKeyTable::CheckHotKey(const SlotCodes& codes, int slot) {
  if (!InRange(slot) || codes[static_cast<std::size_t>(slot)] == 0)
    return {};
  if (const int lower = LowerSlotWithSameCombination(codes, static_cast<std::size_t>(slot)))
    return {HotKeyOutcome::kDuplicate, lower};
  if (WouldRegister(codes[static_cast<std::size_t>(slot)]))
    return {HotKeyOutcome::kRegistered, 0};
  return {HotKeyOutcome::kTaken, 0};
}

void HotKeyTable::UnregisterHotKeys() {
  for (std::size_t i = 1; i <= static_cast<std::size_t>(kSlotCount); ++i) {
    try {
      ReleaseSlot(i);
    } catch (...) {
      // One slot's failure never stops the pass.
      NoteSwallowed("HotKeyTable::UnregisterHotKeys");
    }
  }
}

std::optional<int> HotKeyTable::SlotForId(std::uint64_t id) const {
  for (std::size_t i = 1; i <= static_cast<std::size_t>(kSlotCount); ++i) {
    if (registered_[i] &&
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(hotKeyIds_[i])) == id)
      return static_cast<int>(i);
  }
  return std::nullopt;
}

HotKeySuspension::HotKeySuspension(HotKeyTable& table, const Settings& settings,
                                   const std::function<bool(const HotKeyCombo&)>& madeByTheKeys)
    : table_(table), settings_(settings) {
  if (!madeByTheKeys)
    return;
  for (std::size_t i = 1; i <= static_cast<std::size_t>(kSlotCount); ++i) {
    try {
      if (!table_.registered_[i])
        continue;
      if (!madeByTheKeys(ShortCutToHotKey(settings_.Slot(static_cast<int>(i)).hotKey)))
        continue;
      table_.registered_[i] = false;
      table_.host_.Unregister(table_.hotKeyIds_[i]);
      suspended_.push_back({i, table_.hotKeyIds_[i]});
    } catch (...) {
      // One slot's failure never stops the pass.
      NoteSwallowed("the release of the hotkeys a press's keys could set off");
    }
  }
}

HotKeySuspension::~HotKeySuspension() {
  for (const Suspended& s : suspended_) {
    try {
      // Only a registration that is still this one's: a release pass meanwhile (the settings
      // window opened) gave the atom back, and a registration pass made the slot anew.
      if (s.id == 0 || table_.hotKeyIds_[s.slot] != s.id || table_.registered_[s.slot])
        continue;
      const HotKeyCombo combo = ShortCutToHotKey(settings_.Slot(static_cast<int>(s.slot)).hotKey);
      table_.registered_[s.slot] = table_.host_.Register(s.id, combo.modifiers, combo.key);
    } catch (...) {
      // One slot's failure never stops the pass.
      NoteSwallowed("the registration again of the hotkeys released for a press");
    }
  }
}

}  // namespace quilvex
