#include "engine/HotKeys.h"

#include "base/Unicode.h"

namespace quilvex {

std::u16string HotKeyAtomName(int slot) {
  return u"TQHotKey" + IntToText(slot);
}

void HotKeyTable::ReleaseSlot(std::size_t slot) {
  // The entry is cleared before the system is called, so that a failure half-way can never
  // lead to the same registration or atom reference being given back twice.
  const std::int32_t id = HotKeyIds[slot];
  const bool wasRegistered = registered_[slot];
  registered_[slot] = false;
  HotKeyIds[slot] = 0;
  if (wasRegistered)
    host_.Unregister(id);
  if (id != 0)
    host_.DeleteAtom(static_cast<std::uint16_t>(id & 0xFFFF));
}

void HotKeyTable::RegisterHotKeys(const Settings& settings) {
  // Whatever an earlier pass still holds goes first, so that every combination is free for the
  // lowest slot that asks for it and no atom reference is taken twice.
  UnregisterHotKeys();
  for (std::size_t i = 1; i <= static_cast<std::size_t>(SlotCount); ++i) {
    try {
      const int slot = static_cast<int>(i);
      const ShortCut code = settings.Slot(slot).hotKey;
      if (code == 0)
        continue;
      const std::uint16_t atom = host_.AddAtom(HotKeyAtomName(slot));
      if (atom == 0)
        continue;  // no identifier: nothing held, nothing to register
      HotKeyIds[i] = atom;
      const HotKeyCombo combo = ShortCutToHotKey(code);
      registered_[i] = host_.Register(HotKeyIds[i], combo.modifiers, combo.key);
    } catch (...) {
      // One slot's failure never stops the pass.
    }
  }
}

void HotKeyTable::UnregisterHotKeys() {
  for (std::size_t i = 1; i <= static_cast<std::size_t>(SlotCount); ++i) {
    try {
      ReleaseSlot(i);
    } catch (...) {
      // One slot's failure never stops the pass.
    }
  }
}

void HotKeyTable::WMHotKey(std::uint64_t id, const Settings& settings, TextInsertion& insertion) {
  for (std::size_t i = 1; i <= static_cast<std::size_t>(SlotCount); ++i) {
    if (!registered_[i] ||
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(HotKeyIds[i])) != id)
      continue;
    insertion.PasteInFocus(settings.Slot(static_cast<int>(i)).text, settings.method);
    return;
  }
}

}  // namespace quilvex
