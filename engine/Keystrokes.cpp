#include "engine/Keystrokes.h"

#include <map>
#include <optional>

#include "engine/LineBreaks.h"
#include "engine/Slots.h"

namespace quilvex {

namespace {

// The one layout the text is typed on, as the plan asks it.
struct Layout {
  IKeyboardLayouts& layouts;
  KeyboardLayoutId id;

  std::int16_t KeyForCharacter(char16_t character) {
    return layouts.KeyForCharacter(id, character);
  }
  std::uint16_t ScanCode(std::uint8_t vk) { return layouts.ScanCode(id, vk); }
  KeyOutput Output(std::uint8_t vk, std::uint8_t shift, bool capsLock) {
    return layouts.Output(id, vk, shift, capsLock);
  }
};

// The layout's key for a character, as it is to be pressed.
struct LayoutKey {
  std::uint8_t vk;
  std::uint8_t shift;  // kLayoutShift, kLayoutAltGr, or both
};

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Whether `key` types `character` and nothing else: no dead key that would wait for the next
// key and change it.
bool Types(Layout& layout, LayoutKey key, bool capsLock, char16_t character) {
  const KeyOutput out = layout.Output(key.vk, key.shift, capsLock);
  return !out.dead && out.character == character;
}

std::optional<LayoutKey> FindKey(Layout& layout, char16_t character, bool capsLock) {
  // Surrogates never have a key of their own; a layout that claims one for half a pair would
  // type something else.
  if (IsHighSurrogate(character) || IsLowSurrogate(character))
    return std::nullopt;
  const std::int16_t found = layout.KeyForCharacter(character);
  if (found == -1)
    return std::nullopt;
  const auto vk = static_cast<std::uint8_t>(found & 0xFF);
  const auto shift = static_cast<std::uint8_t>((static_cast<std::uint16_t>(found) >> 8) & 0xFF);
  // Ctrl or Alt alone make a shortcut in the target, not a character (VkKeyScanEx answers
  // Ctrl+A for U+0001); Ctrl and Alt together are AltGr. The layout's other shift states (Kana,
  // OEM states) cannot be pressed as keys that every target understands.
  const std::uint8_t ctrlAlt = shift & kLayoutAltGr;
  if (vk == 0 || (shift & ~(kLayoutShift | kLayoutAltGr)) != 0 ||
      (ctrlAlt != 0 && ctrlAlt != kLayoutAltGr))
    return std::nullopt;
  const LayoutKey key{vk, shift};
  if (Types(layout, key, capsLock, character))
    return key;
  // Caps Lock turns the key's letter to the other case: the key goes with Shift the other way.
  if (capsLock) {
    const LayoutKey flipped{vk, static_cast<std::uint8_t>(shift ^ kLayoutShift)};
    if (Types(layout, flipped, capsLock, character))
      return flipped;
  }
  return std::nullopt;
}

class Planner {
 public:
  Planner(Layout& layout, bool capsLock) : layout_(layout), capsLock_(capsLock) {}

  void Key(Keystroke& stroke, std::uint8_t vk, std::uint32_t flags) {
    auto scan = scanCodes_.find(vk);
    if (scan == scanCodes_.end())
      scan = scanCodes_.emplace(vk, layout_.ScanCode(vk)).first;
    stroke.keys.push_back({vk, scan->second, flags});
  }

  Keystroke Press(std::uint8_t vk) {
    Keystroke stroke;
    Key(stroke, vk, 0);
    Key(stroke, vk, kKeyEventKeyUp);
    return stroke;
  }

  Keystroke Press(LayoutKey key) {
    // AltGr is pressed as left Ctrl and right Alt, which is what the AltGr key itself sends on
    // a layout that has one: a remote session or a virtual machine that gets the scan codes
    // makes AltGr of them, and a local program sees the Ctrl+Alt that VkKeyScanEx asked for.
    Keystroke stroke;
    const bool altGr = (key.shift & kLayoutAltGr) == kLayoutAltGr;
    const bool shift = (key.shift & kLayoutShift) != 0;
    if (altGr) {
      Key(stroke, kVkLControl, 0);
      Key(stroke, kVkRMenu, kKeyEventExtendedKey);
    }
    if (shift)
      Key(stroke, kVkLShift, 0);
    Key(stroke, key.vk, 0);
    Key(stroke, key.vk, kKeyEventKeyUp);
    if (shift)
      Key(stroke, kVkLShift, kKeyEventKeyUp);
    if (altGr) {
      Key(stroke, kVkRMenu, kKeyEventKeyUp | kKeyEventExtendedKey);
      Key(stroke, kVkLControl, kKeyEventKeyUp);
    }
    return stroke;
  }

  static void Unicode(Keystroke& stroke, char16_t unit) {
    stroke.unicode = true;
    stroke.keys.push_back({0, unit, kKeyEventUnicode});
    stroke.keys.push_back({0, unit, kKeyEventUnicode | kKeyEventKeyUp});
  }

  std::optional<LayoutKey> KeyFor(char16_t character) {
    auto known = keys_.find(character);
    if (known == keys_.end())
      known = keys_.emplace(character, FindKey(layout_, character, capsLock_)).first;
    return known->second;
  }

 private:
  Layout& layout_;
  bool capsLock_;
  // A text repeats its characters: each is looked up in the layout once.
  std::map<char16_t, std::optional<LayoutKey>> keys_;
  std::map<std::uint8_t, std::uint16_t> scanCodes_;
};

}  // namespace

std::vector<Keystroke> PlanKeystrokes(std::u16string_view text, IKeyboardLayouts& layouts,
                                      KeyboardLayoutId layoutId, bool capsLock) {
  Layout layout{layouts, layoutId};
  Planner planner(layout, capsLock);
  std::vector<Keystroke> plan;
  plan.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (LineBreakTokenAt(text, i)) {
      plan.push_back(planner.Press(kVkReturn));
      i += kLineBreakToken.size();
    } else if (c == u'\r' || c == u'\n') {
      plan.push_back(planner.Press(kVkReturn));
      i += c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    } else if (c == u'\t') {
      plan.push_back(planner.Press(kVkTab));
      ++i;
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      Keystroke stroke;
      Planner::Unicode(stroke, c);
      Planner::Unicode(stroke, text[i + 1]);
      plan.push_back(std::move(stroke));
      i += 2;
    } else if (const std::optional<LayoutKey> key = planner.KeyFor(c)) {
      plan.push_back(planner.Press(*key));
      ++i;
    } else {
      Keystroke stroke;
      Planner::Unicode(stroke, c);
      plan.push_back(std::move(stroke));
      ++i;
    }
  }
  return plan;
}

}  // namespace quilvex
