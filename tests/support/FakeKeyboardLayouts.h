#pragma once
// The user's keyboard layouts as tables (FakeKeyboardLayouts, the fake of IKeyboardLayouts),
// answering what the system's layout functions answer: VkKeyScanEx (the first key and shift state
// that types a character, in the order no shift, Shift, AltGr, Shift+AltGr), MapVirtualKeyEx and
// ToUnicodeEx (with Caps Lock, which turns a key's shift the other way where the layout says so,
// and dead keys, which wait in the keyboard state for the next key). The tables hold the keys the
// tests need of the US, German, French and Polish (programmers') layouts, with their real virtual
// keys and scan codes.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/KeyboardLayouts.h"
#include "engine/Keystrokes.h"

namespace quilvex::test {

struct FakeKey {
  std::uint8_t vk;
  std::uint16_t scan;
  // What the key types with no shift, Shift, AltGr and Shift+AltGr; 0: nothing.
  char16_t plain = 0;
  char16_t shifted = 0;
  char16_t altGr = 0;
  char16_t shiftAltGr = 0;
  bool capsLock = false;       // Caps Lock turns the plain and Shift states round
  bool capsLockAltGr = false;  // and the AltGr ones
  // Which of the four states are dead keys (bit 0 plain, 1 Shift, 2 AltGr, 3 Shift+AltGr).
  std::uint8_t dead = 0;
};

// One layout's table.
class FakeLayout {
 public:
  FakeLayout(std::string name, std::initializer_list<FakeKey> keys) : name_(std::move(name)) {
    // The keys every layout has, where every layout has them.
    Add({0x20, 0x39, u' ', u' '});
    Add({kVkReturn, 0x1C, u'\r', u'\r'});
    Add({kVkTab, 0x0F, u'\t', u'\t'});
    Add({kVkLShift, 0x2A});
    Add({kVkLControl, 0x1D});
    Add({kVkRMenu, 0x38});
    for (const FakeKey& k : keys)
      Add(k);
  }
  const std::string& Name() const { return name_; }

  // Letters a-z on their US keys, with Caps Lock; `except` lists the ones the layout moves.
  FakeLayout& WithLetters(std::u16string_view except = u"") {
    static constexpr std::uint16_t kScan[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) {
      const auto lower = static_cast<char16_t>(u'a' + i);
      if (except.find(lower) != std::u16string_view::npos || keys_.count(kVkA + i))
        continue;
      Add({static_cast<std::uint8_t>(kVkA + i), kScan[i], lower, static_cast<char16_t>(u'A' + i), 0,
           0, true});
    }
    return *this;
  }

  std::int16_t KeyForCharacter(char16_t character) {
    ++lookups;
    static constexpr std::uint8_t kStates[] = {0, kLayoutShift, kLayoutAltGr,
                                               kLayoutAltGr | kLayoutShift};
    for (const std::uint8_t state : kStates) {
      for (const auto& [vk, key] : keys_) {
        if (Typed(key, state) == character && character != 0)
          return static_cast<std::int16_t>((state << 8) | vk);
      }
    }
    return -1;
  }
  std::uint16_t ScanCode(std::uint8_t vk) const {
    const auto k = keys_.find(vk);
    return k == keys_.end() ? 0 : k->second.scan;
  }
  KeyOutput Output(std::uint8_t vk, std::uint8_t shift, bool capsLock) const {
    const auto k = keys_.find(vk);
    if (k == keys_.end() || (shift & ~(kLayoutShift | kLayoutAltGr)) != 0)
      return {};
    const FakeKey& key = k->second;
    const bool altGr = (shift & kLayoutAltGr) == kLayoutAltGr;
    if ((shift & kLayoutAltGr) != 0 && !altGr)
      return {};  // Ctrl or Alt alone types no character here
    if (capsLock && (altGr ? key.capsLockAltGr : key.capsLock))
      shift ^= kLayoutShift;
    const int index = (altGr ? 2 : 0) + ((shift & kLayoutShift) ? 1 : 0);
    if (key.dead & (1 << index))
      return {Typed(key, shift), true};
    return {Typed(key, shift), false};
  }

  int lookups = 0;  // KeyForCharacter calls

 private:
  static constexpr std::uint8_t kVkA = 0x41;
  void Add(const FakeKey& k) { keys_[k.vk] = k; }
  static char16_t Typed(const FakeKey& key, std::uint8_t shift) {
    const bool altGr = (shift & kLayoutAltGr) == kLayoutAltGr;
    const bool shifted = (shift & kLayoutShift) != 0;
    if (altGr)
      return shifted ? key.shiftAltGr : key.altGr;
    return shifted ? key.shifted : key.plain;
  }

  std::string name_;
  std::map<std::uint8_t, FakeKey> keys_;
};

// Virtual keys of the punctuation keys (named by the US layout's key).
inline constexpr std::uint8_t kVkOem1 = 0xBA;       // ; on US
inline constexpr std::uint8_t kVkOemPlus = 0xBB;    // =
inline constexpr std::uint8_t kVkOemComma = 0xBC;   // ,
inline constexpr std::uint8_t kVkOemMinus = 0xBD;   // -
inline constexpr std::uint8_t kVkOemPeriod = 0xBE;  // .
inline constexpr std::uint8_t kVkOem2 = 0xBF;       // /
inline constexpr std::uint8_t kVkOem3 = 0xC0;       // `
inline constexpr std::uint8_t kVkOem4 = 0xDB;       // [
inline constexpr std::uint8_t kVkOem5 = 0xDC;       // backslash
inline constexpr std::uint8_t kVkOem6 = 0xDD;       // ]
inline constexpr std::uint8_t kVkOem7 = 0xDE;       // '
inline constexpr std::uint8_t kVkOem102 = 0xE2;     // the key left of Z on European keyboards

inline FakeLayout UsLayout() {
  FakeLayout us("US", {
                          {'1', 0x02, u'1', u'!'},         {'2', 0x03, u'2', u'@'},
                          {'3', 0x04, u'3', u'#'},         {'4', 0x05, u'4', u'$'},
                          {'5', 0x06, u'5', u'%'},         {'6', 0x07, u'6', u'^'},
                          {'7', 0x08, u'7', u'&'},         {'8', 0x09, u'8', u'*'},
                          {'9', 0x0A, u'9', u'('},         {'0', 0x0B, u'0', u')'},
                          {kVkOemMinus, 0x0C, u'-', u'_'}, {kVkOemPlus, 0x0D, u'=', u'+'},
                          {kVkOem4, 0x1A, u'[', u'{'},     {kVkOem6, 0x1B, u']', u'}'},
                          {kVkOem1, 0x27, u';', u':'},     {kVkOem7, 0x28, u'\'', u'"'},
                          {kVkOem3, 0x29, u'`', u'~'},     {kVkOem5, 0x2B, u'\\', u'|'},
                          {kVkOemComma, 0x33, u',', u'<'}, {kVkOemPeriod, 0x34, u'.', u'>'},
                          {kVkOem2, 0x35, u'/', u'?'},
                      });
  us.WithLetters();
  return us;
}

// German (QWERTZ): Y and Z change places, AltGr types @ { [ ] } \ ~ | and the euro sign, ^ and
// the two accents are dead keys.
inline FakeLayout GermanLayout() {
  FakeLayout de("German", {
                              {'Z', 0x15, u'z', u'Z', 0, 0, true},
                              {'Y', 0x2C, u'y', u'Y', 0, 0, true},
                              {'Q', 0x10, u'q', u'Q', u'@', 0, true},
                              {'E', 0x12, u'e', u'E', u'\u20AC', 0, true},
                              {'1', 0x02, u'1', u'!'},
                              {'2', 0x03, u'2', u'"', u'\u00B2'},
                              {'3', 0x04, u'3', u'\u00A7', u'\u00B3'},
                              {'7', 0x08, u'7', u'/', u'{'},
                              {'8', 0x09, u'8', u'(', u'['},
                              {'9', 0x0A, u'9', u')', u']'},
                              {'0', 0x0B, u'0', u'=', u'}'},
                              {kVkOem4, 0x0C, u'\u00DF', u'?', u'\\'},
                              {kVkOem6, 0x0D, u'\u00B4', u'`', 0, 0, false, false, 0b0011},
                              {kVkOem5, 0x29, u'^', u'\u00B0', 0, 0, false, false, 0b0001},
                              {kVkOem1, 0x1A, u'\u00FC', u'\u00DC', 0, 0, true},
                              {kVkOemPlus, 0x1B, u'+', u'*', u'~'},
                              {kVkOem3, 0x27, u'\u00F6', u'\u00D6', 0, 0, true},
                              {kVkOem7, 0x28, u'\u00E4', u'\u00C4', 0, 0, true},
                              {kVkOem2, 0x2B, u'#', u'\''},
                              {kVkOem102, 0x56, u'<', u'>', u'|'},
                              {kVkOemComma, 0x33, u',', u';'},
                              {kVkOemPeriod, 0x34, u'.', u':'},
                              {kVkOemMinus, 0x35, u'-', u'_'},
                          });
  de.WithLetters();
  return de;
}

// French (AZERTY): A/Q and Z/W change places, M sits right of L; the digits are on Shift, and
// Caps Lock turns the row round as well; ^ and ~ are dead keys.
inline FakeLayout FrenchLayout() {
  FakeLayout fr("French", {
                              {'A', 0x10, u'a', u'A', 0, 0, true},
                              {'Q', 0x1E, u'q', u'Q', 0, 0, true},
                              {'Z', 0x11, u'z', u'Z', 0, 0, true},
                              {'W', 0x2C, u'w', u'W', 0, 0, true},
                              {'M', 0x27, u'm', u'M', 0, 0, true},
                              {'E', 0x12, u'e', u'E', u'\u20AC', 0, true},
                              {'1', 0x02, u'&', u'1', 0, 0, true},
                              {'2', 0x03, u'\u00E9', u'2', u'~', 0, true, false, 0b0100},
                              {'3', 0x04, u'"', u'3', u'#', 0, true},
                              {'4', 0x05, u'\'', u'4', u'{', 0, true},
                              {'5', 0x06, u'(', u'5', u'[', 0, true},
                              {'6', 0x07, u'-', u'6', u'|', 0, true},
                              {'7', 0x08, u'\u00E8', u'7', u'`', 0, true, false, 0b0100},
                              {'8', 0x09, u'_', u'8', u'\\', 0, true},
                              {'9', 0x0A, u'\u00E7', u'9', u'^', 0, true},
                              {'0', 0x0B, u'\u00E0', u'0', u'@', 0, true},
                              {kVkOem4, 0x0C, u')', u'\u00B0', u']'},
                              {kVkOemPlus, 0x0D, u'=', u'+', u'}'},
                              {kVkOem6, 0x1A, u'^', u'\u00A8', 0, 0, false, false, 0b0011},
                              {kVkOem1, 0x1B, u'$', u'\u00A3', u'\u00A4'},
                              {kVkOemComma, 0x32, u',', u'?'},
                              {kVkOemPeriod, 0x33, u';', u'.'},
                              {kVkOem2, 0x34, u':', u'/'},
                              {kVkOem102, 0x56, u'<', u'>'},
                          });
  fr.WithLetters(u"m");
  return fr;
}

// Polish (programmers'): the US keys, AltGr with a letter types its Polish letter (Caps Lock
// applies there too), and ~ is a dead key.
inline FakeLayout PolishLayout() {
  FakeLayout pl("Polish", {
                              {'A', 0x1E, u'a', u'A', u'\u0105', u'\u0104', true, true},
                              {'C', 0x2E, u'c', u'C', u'\u0107', u'\u0106', true, true},
                              {'E', 0x12, u'e', u'E', u'\u0119', u'\u0118', true, true},
                              {'L', 0x26, u'l', u'L', u'\u0142', u'\u0141', true, true},
                              {'N', 0x31, u'n', u'N', u'\u0144', u'\u0143', true, true},
                              {'O', 0x18, u'o', u'O', u'\u00F3', u'\u00D3', true, true},
                              {'S', 0x1F, u's', u'S', u'\u015B', u'\u015A', true, true},
                              {'X', 0x2D, u'x', u'X', u'\u017A', u'\u0179', true, true},
                              {'Z', 0x2C, u'z', u'Z', u'\u017C', u'\u017B', true, true},
                              {'1', 0x02, u'1', u'!'},
                              {'2', 0x03, u'2', u'@'},
                              {kVkOem4, 0x1A, u'[', u'{'},
                              {kVkOem6, 0x1B, u']', u'}'},
                              {kVkOem3, 0x29, u'`', u'~', 0, 0, false, false, 0b0010},
                              {kVkOem5, 0x2B, u'\\', u'|'},
                              {kVkOem7, 0x28, u'\'', u'"'},
                          });
  pl.WithLetters();
  return pl;
}

// A layout installed for the user: the system's identifier, the name Windows shows, the table.
struct InstalledLayout {
  KeyboardLayoutId id;
  std::u16string name;
  FakeLayout table;
};

inline constexpr KeyboardLayoutId kUsLayoutId = 0x04090409;
inline constexpr KeyboardLayoutId kGermanLayoutId = 0x04070407;
inline constexpr KeyboardLayoutId kFrenchLayoutId = 0x040C040C;
inline constexpr KeyboardLayoutId kPolishLayoutId = 0x04150415;

inline InstalledLayout InstalledUs() {
  return {kUsLayoutId, u"US", UsLayout()};
}
inline InstalledLayout InstalledGerman() {
  return {kGermanLayoutId, u"German", GermanLayout()};
}
inline InstalledLayout InstalledFrench() {
  return {kFrenchLayoutId, u"French", FrenchLayout()};
}
inline InstalledLayout InstalledPolish() {
  return {kPolishLayoutId, u"Polish (Programmers)", PolishLayout()};
}

// The user's layouts as the system has them: those installed, in the system's order, the one of
// the window in front (the first installed unless `foreground` names another), and the one
// keyboard state of the system, where a dead key that ToUnicode answered waits for the next key
// (which then types it in front of its own character). A layout that is not installed types
// nothing.
class FakeKeyboardLayouts : public IKeyboardLayouts {
 public:
  FakeKeyboardLayouts() = default;
  FakeKeyboardLayouts(std::initializer_list<InstalledLayout> layouts) : installed(layouts) {}

  std::vector<InstalledLayout> installed;
  std::optional<KeyboardLayoutId> foreground;
  std::optional<char16_t> pendingDead;
  int nameAsks = 0;

  // The table of a layout; null when it is not installed.
  FakeLayout* Table(KeyboardLayoutId layout) {
    InstalledLayout* found = Find(layout);
    return found ? &found->table : nullptr;
  }

  std::vector<KeyboardLayoutId> Installed() override {
    std::vector<KeyboardLayoutId> ids;
    for (const InstalledLayout& l : installed)
      ids.push_back(l.id);
    return ids;
  }
  std::u16string Name(KeyboardLayoutId layout) override {
    ++nameAsks;
    const InstalledLayout* found = Find(layout);
    return found ? found->name : u"?";
  }
  int ToUnicode(KeyboardLayoutId layout, std::uint8_t vk, ShiftState shift,
                std::u16string& typed) override {
    std::uint8_t state = 0;
    if (shift & kShift)
      state |= kLayoutShift;
    if (shift & kCtrl)
      state |= kLayoutCtrl;
    if (shift & kAlt)
      state |= kLayoutAlt;
    const FakeLayout* table = Table(layout);
    const KeyOutput answer = table ? table->Output(vk, state, false) : KeyOutput{};
    const std::u16string own = answer.character ? std::u16string(1, answer.character) : u"";
    if (pendingDead) {
      // The waiting dead key is typed, followed by this key's character.
      typed = std::u16string(1, *pendingDead) + own;
      pendingDead.reset();
      return static_cast<int>(typed.size());
    }
    typed = own;
    if (answer.dead) {
      pendingDead = answer.character;
      return -1;
    }
    return static_cast<int>(typed.size());
  }
  KeyboardLayoutId Foreground() override {
    if (foreground)
      return *foreground;
    return installed.empty() ? 0 : installed.front().id;
  }
  std::int16_t KeyForCharacter(KeyboardLayoutId layout, char16_t character) override {
    FakeLayout* table = Table(layout);
    return table ? table->KeyForCharacter(character) : -1;
  }
  std::uint16_t ScanCode(KeyboardLayoutId layout, std::uint8_t vk) override {
    const FakeLayout* table = Table(layout);
    return table ? table->ScanCode(vk) : 0;
  }
  KeyOutput Output(KeyboardLayoutId layout, std::uint8_t vk, std::uint8_t shift,
                   bool capsLock) override {
    const FakeLayout* table = Table(layout);
    return table ? table->Output(vk, shift, capsLock) : KeyOutput{};
  }

 private:
  InstalledLayout* Find(KeyboardLayoutId layout) {
    for (InstalledLayout& l : installed) {
      if (l.id == layout)
        return &l;
    }
    return nullptr;
  }
};

}  // namespace quilvex::test
