#include "engine/TextInsertion.h"

namespace quilvex {

namespace {

bool TokenAt(std::u16string_view text, std::size_t i) {
  if (text.size() - i < LineBreakToken.size())
    return false;
  // The token's only letter is the n; braces and backslash have no case.
  return text[i] == u'{' && text[i + 1] == u'\\' && (text[i + 2] == u'n' || text[i + 2] == u'N') &&
         text[i + 3] == u'}';
}

}  // namespace

std::u16string ExpandLineBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (TokenAt(text, i)) {
      out += u"\r\n";
      i += LineBreakToken.size();
    } else {
      out += text[i];
      ++i;
    }
  }
  return out;
}

void TextInsertion::PasteInFocus(const std::u16string& s, int methd) {
  // Method 0 lets the message loop run between characters, so a hotkey can start an insertion
  // inside this one. Past the bound the new insertion is dropped as a whole, clipboard included.
  if (depth_ >= kMaxInsertionNesting)
    return;
  struct DepthGuard {
    TextInsertion& self;
    explicit DepthGuard(TextInsertion& t) : self(t) { ++self.depth_; }
    ~DepthGuard() {
      if (--self.depth_ == 0)
        self.unresponsive_ = 0;
    }
  } guard(*this);

  // The text is fixed now: insertions nested through the message loop must not change it.
  const std::u16string text = s;  // NOLINT(performance-unnecessary-copy-initialization)
  desktop_.SetClipboardText(ExpandLineBreaks(text));
  if (text.empty())
    return;

  if (methd < 3) {
    const WindowHandle focus = desktop_.FocusWindow();
    if (focus == 0 || focus == unresponsive_)
      return;
    bool answered = true;
    switch (methd) {
      case 0:
        TypeCharacters(text, focus);
        break;
      case 1:
        answered = desktop_.SendSetText(focus, text);
        break;
      case 2:
        answered = desktop_.SendPaste(focus);
        break;
      default:  // a negative index: the focus was looked up, nothing is sent
        break;
    }
    if (!answered)
      unresponsive_ = focus;
  } else if (methd == kPasteKeysMethod) {
    WaitForModifierRelease();
    PostKeyEx32(kVkV, ssCtrl, false);
  }
}

void TextInsertion::TypeCharacters(const std::u16string& s, WindowHandle focus) {
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A nested insertion may have found this window unresponsive meanwhile.
    if (unresponsive_ == focus)
      return;
    if (!desktop_.SendChar(focus, s[i])) {
      unresponsive_ = focus;
      return;
    }
    desktop_.ProcessMessages();
  }
}

void TextInsertion::WaitForModifierRelease() {
  // A Ctrl+V synthesized while the user still holds Alt (or Shift, or a Windows key) from the
  // hotkey becomes another combination and pastes nothing. Ctrl held does no harm: it is what
  // the sequence presses anyway, and it is left as it is.
  const auto anyHeld = [this] {
    return desktop_.IsKeyDown(kVkMenu) || desktop_.IsKeyDown(kVkShift) ||
           desktop_.IsKeyDown(kVkLWin) || desktop_.IsKeyDown(kVkRWin);
  };
  const std::uint64_t start = desktop_.NowMs();
  while (anyHeld()) {
    if (desktop_.NowMs() - start >= kModifierReleaseWaitMs)
      return;  // still held: send anyway rather than wait without end
    desktop_.SleepMs(kModifierPollMs);
  }
}

void TextInsertion::KeyEvent(std::uint16_t vk, std::uint32_t flags) {
  const std::uint32_t scan = desktop_.MapVirtualKey(vk);
  desktop_.KeybdEvent(static_cast<std::uint8_t>(vk & 0xFF), static_cast<std::uint8_t>(scan & 0xFF),
                      flags);
}

void TextInsertion::PostKeyEx32(std::uint16_t key, ShiftState shift, bool specialkey) {
  for (const auto& [element, vk] : ModifierKeyTable) {
    if (shift & element)
      KeyEvent(vk, 0);
  }
  const std::uint32_t extended = specialkey ? kKeyEventExtendedKey : 0;
  KeyEvent(key, extended);
  KeyEvent(key, kKeyEventKeyUp | extended);
  for (auto it = ModifierKeyTable.rbegin(); it != ModifierKeyTable.rend(); ++it) {
    if (shift & it->first)
      KeyEvent(it->second, kKeyEventKeyUp);
  }
}

}  // namespace quilvex
