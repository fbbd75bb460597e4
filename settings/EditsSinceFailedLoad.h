#pragma once
// What the user set since the last load of the settings file failed. A failed load leaves the
// rows empty while the file may still hold every snippet; a save then writes only what is
// recorded here (the rows edited, the method if one was chosen, the language if one was chosen,
// and what Clear emptied) and leaves everything else as the file holds it. A load that fills the
// rows ends the record: from then on a save writes the window as it is.

#include <bitset>

#include "engine/Slots.h"

namespace quilvex {

class EditsSinceFailedLoad {
 public:
  // Whether the rows do not show the file: the last load failed before they were filled.
  bool Active() const { return active_; }

  // A load begins: until it has filled the rows, nothing of the window stands for the file.
  void LoadStarted() {
    *this = {};
    active_ = true;
  }
  // The rows, the method and the language now show the file.
  void LoadFilled() { *this = {}; }

  // The user's edits; slot is 1..SlotCount (others are ignored).
  void SlotEdited(int slot) {
    if (slot >= 1 && slot <= SlotCount)
      slots_.set(static_cast<std::size_t>(slot));
  }
  void MethodChosen() { method_ = true; }
  void LanguageChosen() { language_ = true; }
  void Cleared() { slots_.set(); }

  // What a save writes.
  bool WritesSlot(int slot) const {
    return !active_ ||
           (slot >= 1 && slot <= SlotCount && slots_.test(static_cast<std::size_t>(slot)));
  }
  bool WritesMethod() const { return !active_ || method_; }
  bool WritesLanguage() const { return !active_ || language_; }

 private:
  bool active_ = false;
  bool method_ = false;
  bool language_ = false;
  std::bitset<SlotCount + 1> slots_;  // indexed by slot number; entry 0 unused
};

}  // namespace quilvex
