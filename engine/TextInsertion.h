#pragma once
// Delivers a slot's text to the focused field of the program in front: always onto the clipboard
// first (line-break tokens expanded), then by the insertion method as WM_CHAR per UTF-16 unit,
// as WM_SETTEXT, as WM_PASTE, or as a synthesized Ctrl+V.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Desktop.h"
#include "engine/ShortCut.h"

namespace quilvex {

// Pressed first to last, released last to first.
inline constexpr std::array<std::pair<ShiftStateElement, std::uint8_t>, 3> ModifierKeyTable = {{
    {ssCtrl, kVkControl},
    {ssShift, kVkShift},
    {ssAlt, kVkMenu},
}};

// Insertions nested through method 0's message loop deeper than this are dropped. A held hotkey
// auto-repeats some 30 times a second while method 0 spends a few milliseconds per character,
// so without a bound a long text nests without end; eight nested insertions are far beyond any
// deliberate use and cost only a few stack frames each.
inline constexpr int kMaxInsertionNesting = 8;

// Before the synthesized Ctrl+V, the longest wait for the user to let go of Alt, Shift and the
// Windows keys still held from the hotkey (a Ctrl+V made while Alt is down pastes nothing).
inline constexpr std::uint32_t kModifierReleaseWaitMs = 1000;
inline constexpr std::uint32_t kModifierPollMs = 10;

// The method that delivers by a synthesized Ctrl+V.
inline constexpr int kPasteKeysMethod = 3;

// How long synthesized keys are given to pass through the system before a hotkey of the same
// combination is registered again. Windows handles injected input on a thread of its own, a
// moment after keybd_event returns (well under a millisecond when idle; this leaves room for a
// busy system). Wine matches hotkeys while the input is queued, before the call returns.
inline constexpr std::uint32_t kSynthesizedKeysPassMs = 30;

// The clipboard copy of a slot's text: every LineBreakToken, in any letter case, becomes CR LF,
// searched left to right and never again inside what was put in.
std::u16string ExpandLineBreaks(std::u16string_view text);

class TextInsertion {
 public:
  explicit TextInsertion(IDesktop& desktop) : desktop_(desktop) {}

  // Puts `s` (tokens expanded) on the clipboard and delivers it by method `methd` (0-3; any
  // other index only sets the clipboard, a negative one after looking up the focus). Throws
  // Error when the clipboard cannot be written; then nothing is delivered. After one message
  // that the target did not handle in time, the rest of the insertion is sent nowhere.
  void PasteInFocus(const std::u16string& s, int methd);

  // Synthesizes `key` with the modifiers of `shift` around it; only the key's low byte is used.
  void PostKeyEx32(std::uint16_t key, ShiftState shift, bool specialkey);

  // Waits until keys synthesized so far have passed through the system (kSynthesizedKeysPassMs).
  void LetSynthesizedKeysPass() { desktop_.SleepMs(kSynthesizedKeysPassMs); }

  // How many PasteInFocus calls are running (more than one when nested through method 0).
  int Depth() const { return depth_; }

 private:
  void TypeCharacters(const std::u16string& s, WindowHandle focus);
  void WaitForModifierRelease();
  void KeyEvent(std::uint16_t vk, std::uint32_t flags);

  IDesktop& desktop_;
  int depth_ = 0;
  // The window that last failed to answer while insertions are running: the insertions nested
  // around that one stop sending to it as well. Cleared when the outermost insertion ends.
  WindowHandle unresponsive_ = 0;
};

}  // namespace quilvex
