#pragma once
// The keyboard layouts installed for the user, and what a Ctrl+Alt hotkey takes from them.
// Windows cannot tell Ctrl+Alt from AltGr (right Alt, which the system presses as Ctrl+Alt), so
// a registered Ctrl+Alt+key also takes the character that AltGr+key types, in every program.
// win32/Win32KeyboardLayouts.h asks the system; tests use a fake.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ShortCut.h"
#include "engine/Slots.h"

namespace quilvex {

// A keyboard layout as the system identifies it (an HKL's value).
using KeyboardLayoutId = std::uint64_t;

class IKeyboardLayouts {
 public:
  virtual ~IKeyboardLayouts() = default;
  // GetKeyboardLayoutList: the layouts installed for the user, in the system's order.
  virtual std::vector<KeyboardLayoutId> Installed() = 0;
  // The layout's name as Windows shows it to the user ("German", "Polish (Programmers)").
  virtual std::u16string Name(KeyboardLayoutId layout) = 0;
  // ToUnicodeEx on `layout` for the key `vk` pressed while exactly the modifiers `shift` are down
  // (Ctrl and Alt together: as AltGr), asked not to change the keyboard state where the system
  // honours that. Writes the UTF-16 units typed to `typed` and returns their count: 0 for none,
  // negative for a dead key (`typed` then holds its spacing form). Like ToUnicodeEx, an answer
  // may carry a dead key pressed before it.
  virtual int ToUnicode(KeyboardLayoutId layout, std::uint8_t vk, ShiftState shift,
                        std::u16string& typed) = 0;
};

// A character that a combination takes from the user's keyboard.
struct TakenCharacter {
  std::u16string character;   // what AltGr+key types (a dead key: its spacing form)
  std::u16string layoutName;  // the layout that types it
  friend bool operator==(const TakenCharacter&, const TakenCharacter&) = default;
};

// Reads the installed layouts and tells, for a hotkey's combination, the character it takes. The
// layout list is read on demand (the window showing, a change of input language): a combination
// is then judged against the layouts read last.
class AltGrCheck {
 public:
  explicit AltGrCheck(IKeyboardLayouts& layouts) : layouts_(layouts) {}

  // Reads the installed layouts again; true when they differ from the ones read before (the
  // first reading counts as a change when it finds any).
  bool ReadLayouts();

  // For a Ctrl+Alt combination (with or without Shift): the first of the layouts read, in their
  // order, where AltGr+key (Shift+AltGr+key) types a printable character or a dead key, with that
  // character. Nothing for any other combination, or where no layout types one. Leaves no dead
  // key behind in the keyboard state.
  std::optional<TakenCharacter> Taken(ShortCut code);

  const std::vector<KeyboardLayoutId>& Layouts() const { return installed_; }

 private:
  IKeyboardLayouts& layouts_;
  std::vector<KeyboardLayoutId> installed_;
  // The names of the layouts read, asked for once each (the same index as installed_).
  std::vector<std::optional<std::u16string>> names_;
};

}  // namespace quilvex
