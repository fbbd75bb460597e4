#pragma once
// The sign beside a row's hotkey box that tells whether the row's hotkey works: what it says for
// an outcome of the registration (engine/HotKeys.h), and where it stands in the row. The window
// that shows it is ui/HotKeyMarks_win.h.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/HotKeys.h"
#include "engine/KeyboardLayouts.h"
#include "ui/SettingsLayout.h"

namespace quilvex {

enum class HotKeyMarkKind : std::uint8_t {
  kNone,     // the hotkey works (or the row has none): no sign
  kWarning,  // the hotkey does nothing
  kNote,     // it works, but takes its key away from every other program
};

// The texts of the marks in the current language.
struct HotKeyMarkTexts {
  std::u16string busy;      // another program holds the combination
  std::u16string same;      // a lower row has it; its first "%d" takes that row's slot number
  std::u16string bare;      // a plain key (no Ctrl, no Alt)
  std::u16string reserved;  // a combination Windows keeps for itself
  // A Ctrl+Alt combination that takes a character typed with AltGr: "%s" the character, then
  // "%s" the layout's name (or "%0:s" and "%1:s")
  std::u16string altGr;
};

struct HotKeyMark {
  HotKeyMarkKind kind = HotKeyMarkKind::kNone;
  std::u16string text;  // the reason, empty for kNone
  bool operator==(const HotKeyMark&) const = default;
};

// The mark of a row whose combination `code` had `outcome`, and takes the character `taken` from
// the user's keyboard where it does (engine/KeyboardLayouts.h). A combination that does not work
// is warned of; one that works but takes a key or a character from the user is noted.
HotKeyMark HotKeyMarkFor(const SlotOutcome& outcome, ShortCut code, const HotKeyMarkTexts& texts,
                         const std::optional<TakenCharacter>& taken = std::nullopt);

// The mark's square in its row frame: right of the hotkey box, inside the frame's edge, centred
// on the box, a small icon's size where there is room for it.
layout::Rect HotKeyMarkRect(int dpi);

}  // namespace quilvex
