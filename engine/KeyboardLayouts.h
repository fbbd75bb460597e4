#pragma once
// The user's keyboard layouts, as one port: the layouts installed and their names, the layout of
// the window in front, and what a layout's keys type. Typing as keystrokes asks it which keys type
// a text; the hotkey marks ask it what a Ctrl+Alt hotkey takes: Windows cannot tell Ctrl+Alt from
// AltGr (right Alt, which the system presses as Ctrl+Alt), so a registered Ctrl+Alt+key also takes
// the character that AltGr+key types, in every program.
// win32/Win32KeyboardLayouts.h asks the system; tests use a fake.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ShortCut.h"
#include "engine/Slots.h"

namespace quilvex {

// A keyboard layout as the system identifies it (an HKL's value); 0 is none.
using KeyboardLayoutId = std::uintptr_t;

// The shift state of VkKeyScanEx's high byte (and of IKeyboardLayouts::Output).
inline constexpr std::uint8_t kLayoutShift = 0x01;
inline constexpr std::uint8_t kLayoutCtrl = 0x02;
inline constexpr std::uint8_t kLayoutAlt = 0x04;
inline constexpr std::uint8_t kLayoutAltGr = kLayoutCtrl | kLayoutAlt;

// What a key with a shift state types under a keyboard layout.
struct KeyOutput {
  char16_t character = 0;  // 0: nothing (or more than one UTF-16 unit)
  bool dead = false;       // a dead key: it types nothing now, and changes the next key's character
};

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

  // The layout of the thread of the window in front (each thread has its own: the user may switch
  // it per window), this thread's when there is no window in front.
  virtual KeyboardLayoutId Foreground() = 0;
  // VkKeyScanEx: the virtual key in the low byte, the kLayout* shift state in the high byte; -1
  // when no key types the character.
  virtual std::int16_t KeyForCharacter(KeyboardLayoutId layout, char16_t character) = 0;
  // MapVirtualKeyEx (MAPVK_VK_TO_VSC): the key's scan code, 0 when the layout has none.
  virtual std::uint16_t ScanCode(KeyboardLayoutId layout, std::uint8_t vk) = 0;
  // What `vk` types with the kLayout* shift state `shift`, Caps Lock on or off (ToUnicodeEx),
  // leaving no dead key pending anywhere.
  virtual KeyOutput Output(KeyboardLayoutId layout, std::uint8_t vk, std::uint8_t shift,
                           bool capsLock) = 0;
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
