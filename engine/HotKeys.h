#pragma once
// The global hotkeys of the slots: the registration pass, the release pass, the slot that
// registered an identifier, and the registrations released for a while (so that the program's own
// keys do not set them off).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Settings.h"
#include "engine/ShortCut.h"
#include "engine/Slots.h"

namespace quilvex {

// Global atoms and hotkey registrations on the main window. win32/HotKeyHost.h does it for real.
class IHotKeyHost {
 public:
  virtual ~IHotKeyHost() = default;
  // GlobalAddAtomW: the atom of `name` (one more reference), 0 on failure.
  virtual std::uint16_t AddAtom(const std::u16string& name) = 0;
  // GlobalDeleteAtom: gives back one reference.
  virtual void DeleteAtom(std::uint16_t atom) = 0;
  // RegisterHotKey on the main window; false when the system refuses the combination.
  virtual bool Register(std::int32_t id, std::uint32_t modifiers, std::uint16_t key) = 0;
  // UnregisterHotKey on the main window.
  virtual void Unregister(std::int32_t id) = 0;
};

// "TQHotKey" followed by the slot number in decimal.
std::u16string HotKeyAtomName(int slot);

// What became of a slot's combination when it was last registered (or tried).
enum class HotKeyOutcome : std::uint8_t {
  kNone,        // no combination, or none tried yet
  kRegistered,  // the combination works
  kTaken,       // another program holds it, or the system refused it
  kDuplicate,   // a lower-numbered slot has the same combination and so has it
};
struct SlotOutcome {
  HotKeyOutcome outcome = HotKeyOutcome::kNone;
  int sameAsSlot = 0;  // kDuplicate: the lowest slot with the same combination
  friend bool operator==(const SlotOutcome&, const SlotOutcome&) = default;
};

// The shortcut codes of all slots, indexed by slot number 1..kSlotCount (entry 0 unused).
using SlotCodes = std::array<ShortCut, kSlotCount + 1>;

// A combination without Ctrl or Alt (a plain key, or Shift and a key): it works, but while it is
// registered that key reaches no other program.
bool TakesKeyFromEveryProgram(ShortCut code);

// A combination Windows keeps for itself: F12 alone (the debuggers' key) and any combination of a
// Windows key. The system refuses it, or lets it through without it ever working as a hotkey.
bool ReservedByWindows(ShortCut code);

// The identifier a combination is tried under to learn whether the system would take it. Below
// the atom range (0xC000..0xFFFF) that the slots' identifiers come from, so it is no slot's.
inline constexpr std::int32_t kProbeHotKeyId = 0xBFFF;

class HotKeySuspension;

class HotKeyTable {
 public:
  explicit HotKeyTable(IHotKeyHost& host) : host_(host) {}

  // For each slot 1..kSlotCount with a nonzero code: takes the atom of its name, keeps it in
  // hotKeyIds_ and registers the combination under it. A slot still holding an atom from an
  // earlier pass gives it back first. Each slot is its own guarded block.
  void RegisterHotKeys(const Settings& settings);

  // Releases every live registration and gives back every atom the program holds; entries of
  // slots holding nothing are left alone. Each slot is its own guarded block.
  void UnregisterHotKeys();

  // The lowest slot whose live registration carries `id` (the identifier WM_HOTKEY brings); none
  // for an identifier of no live registration (a late message, one of the system's own).
  std::optional<int> SlotForId(std::uint64_t id) const;

  // Entry `slot` (1..kSlotCount) of hotKeyIds_: the atom the slot holds, 0 when it holds none
  // (and for a number outside 1..kSlotCount).
  std::int32_t HotKeyId(int slot) const {
    return InRange(slot) ? hotKeyIds_[static_cast<std::size_t>(slot)] : 0;
  }
  // Whether the slot's combination is registered with the system right now.
  bool IsRegistered(int slot) const {
    return InRange(slot) && registered_[static_cast<std::size_t>(slot)];
  }

  // What the last registration pass found for the slot. Kept through the release pass, so the
  // settings window can show it after opening.
  SlotOutcome Outcome(int slot) const {
    return InRange(slot) ? outcomes_[static_cast<std::size_t>(slot)] : SlotOutcome{};
  }

  // Whether the system would take the combination now: a combination a slot of this table holds
  // counts as free (it is this program's own); any other is registered for a moment under
  // kProbeHotKeyId and released at once.
  bool WouldRegister(ShortCut code);

  // What a registration pass over `codes` would find for `slot` right now: nothing for code 0,
  // the lowest other slot with the same combination, or what WouldRegister says.
  SlotOutcome CheckHotKey(const SlotCodes& codes, int slot);

 private:
  friend class HotKeySuspension;
  static bool InRange(int slot) { return slot >= 1 && slot <= kSlotCount; }
  void ReleaseSlot(std::size_t slot);

  IHotKeyHost& host_;
  // Indexed by slot number 1..kSlotCount (entry 0 unused). An entry is nonzero exactly while the
  // program holds a reference to that slot's atom, so a release never gives back an atom twice
  // and a lookup never matches an atom the system may since have handed to another name.
  std::array<std::int32_t, kSlotCount + 1> hotKeyIds_{};
  std::array<bool, kSlotCount + 1> registered_{};
  // The last registration pass: the code it read for each slot, and what became of it.
  SlotCodes passCodes_{};
  std::array<SlotOutcome, kSlotCount + 1> outcomes_{};
};

// The live registrations whose combination `madeByTheKeys` says a press's keys could make,
// released for the scope of this object and registered again under their own identifiers when it
// ends (the press has returned once its keys passed the input queue). A slot released or
// registered anew meanwhile (the settings window opened, or opened and closed) is left as it is.
class HotKeySuspension {
 public:
  // No predicate releases nothing.
  HotKeySuspension(HotKeyTable& table, const Settings& settings,
                   const std::function<bool(const HotKeyCombo&)>& madeByTheKeys);
  ~HotKeySuspension();
  HotKeySuspension(const HotKeySuspension&) = delete;
  HotKeySuspension& operator=(const HotKeySuspension&) = delete;

  // Whether nothing was released.
  bool Empty() const { return suspended_.empty(); }

 private:
  // A registration released: the slot and the identifier it had.
  struct Suspended {
    std::size_t slot;
    std::int32_t id;
  };
  HotKeyTable& table_;
  const Settings& settings_;
  std::vector<Suspended> suspended_;
};

}  // namespace quilvex
