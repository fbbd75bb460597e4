#pragma once
// What each row's hotkey mark is told (ui/HotKeyMark.h words it, ui/HotKeyMarks_win.h shows it):
// after a registration pass, what the pass found for the row's combination; while the settings
// window is open and the hotkeys released, what a pass would find now; and in both cases the
// character the combination takes from the user's keyboard layouts through AltGr. Combinations are
// judged only once the rows have been shown, since only then are the marks seen: the check tries
// combinations with the system, and the layouts are read for the window.

#include <array>
#include <optional>

#include "engine/HotKeys.h"
#include "engine/KeyboardLayouts.h"
#include "engine/Settings.h"
#include "engine/Slots.h"

namespace quilvex {

// What one row's mark is told.
struct HotKeyMarkRow {
  SlotOutcome outcome;
  ShortCut code = 0;
  std::optional<TakenCharacter> taken;
  friend bool operator==(const HotKeyMarkRow&, const HotKeyMarkRow&) = default;
};

// The rows by slot number 1..kSlotCount (entry 0 unused).
using HotKeyMarkRows = std::array<HotKeyMarkRow, kSlotCount + 1>;

class HotKeyMarkFeed {
 public:
  HotKeyMarkFeed(HotKeyTable& hotKeys, IKeyboardLayouts& layouts)
      : hotKeys_(hotKeys), altGr_(layouts) {}

  // The rows are on the screen: from now on combinations are judged. The layouts are read again
  // and every row's character judged anew (the user may have added or removed a layout while the
  // window was closed).
  void RowsShown();

  // After a registration pass over `settings`: each row what the pass found for its slot.
  void Registered(const Settings& settings);

  // The combinations of `settings` checked against each other and the system, as a registration
  // pass would find them now. False, and nothing changes, while the rows have not been shown.
  bool Check(const Settings& settings);

  // The layouts read again, and each row's character judged anew for the combination it was last
  // told, when they changed or `always`. True when the rows were judged anew.
  bool FollowKeyboardLayouts(bool always);

  const HotKeyMarkRows& Rows() const { return rows_; }

 private:
  HotKeyTable& hotKeys_;
  AltGrCheck altGr_;
  bool rowsShown_ = false;
  HotKeyMarkRows rows_{};
};

}  // namespace quilvex
