#pragma once
// Delivers a slot's text to the focused field of the program in front: always onto the clipboard
// first (line-break tokens expanded), then by the insertion method as WM_CHAR per UTF-16 unit,
// as WM_SETTEXT, as WM_PASTE, or as a synthesized Ctrl+V.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Desktop.h"
#include "engine/ProtectedTarget.h"
#include "engine/ShortCut.h"

namespace quilvex {

// Pressed first to last, released last to first.
inline constexpr std::array<std::pair<ShiftStateElement, std::uint8_t>, 3> kModifierKeys = {{
    {kCtrl, kVkControl},
    {kShift, kVkShift},
    {kAlt, kVkMenu},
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

// The longest wait for this program's own synthesized keys to pass the system's input queue
// before a hotkey of the same combination is registered again. They pass in well under a
// millisecond on an idle system; a slow low-level keyboard hook of another program (a key
// remapper, a remote-desktop client) holds every key up to its time limit, and half a second
// outlasts such a hook without keeping the user waiting for long.
inline constexpr std::uint32_t kOwnKeysPassWaitMs = 500;

// The modifier keys, side by side, in the order in which keys still held are put back: the
// Windows keys and Alt first, so that the Ctrl put back after them cannot turn into a lone Alt.
inline constexpr std::array<std::uint8_t, 8> kSidedModifiers = {
    kVkLWin, kVkRWin, kVkLMenu, kVkRMenu, kVkLShift, kVkRShift, kVkLControl, kVkRControl};

// The clipboard copy of a slot's text: every kLineBreakToken, in any letter case, becomes CR LF,
// searched left to right and never again inside what was put in.
std::u16string ExpandLineBreaks(std::u16string_view text);

class TextInsertion {
 public:
  explicit TextInsertion(IDesktop& desktop) : desktop_(desktop) {}

  // Puts `s` (tokens expanded) on the clipboard and delivers it by `method` (any value outside the
  // four only sets the clipboard, a negative one after looking up the focus). Throws
  // Error when the clipboard cannot be written; then nothing is delivered. After one message
  // that the target did not handle in time, or that the system refused, the rest of the
  // insertion is sent nowhere. With kPasteKeys, modifiers the user still holds from the hotkey
  // after kModifierReleaseWaitMs are released around the Ctrl+V and put back after it; keys the
  // system does not take count as a refusal (the protected-target handler, once per process).
  void PasteInFocus(const std::u16string& s, InsertionMethod method,
                    ClipboardHistory history = ClipboardHistory::kKeepOut);

  // Called when the program in front is protected from this one (see ProtectedTargetNotice),
  // once per target process, before the delivery that cannot reach it.
  void SetProtectedTargetHandler(std::function<void()> handler) {
    onProtectedTarget_ = std::move(handler);
  }

  // Synthesizes `key` with the modifiers of `shift` around it, all in one batch; only the key's
  // low byte is used.
  void PressKeyWithModifiers(std::uint16_t key, ShiftState shift, bool extendedKey);

  // While set, the Ctrl+V follows its keys until they have passed the system's input queue: a
  // hotkey of the same combination has been released for them (HotKeyTable).
  void GuardOwnKeys(bool on) { guardingOwnKeys_ = on; }

  // Returns once the keys synthesized by the last Ctrl+V have passed the system's input queue.
  // PasteInFocus has followed them there already; only when the keyboard could not be followed
  // is the whole bound waited here.
  void LetSynthesizedKeysPass() {
    if (!ownKeysFollowed_)
      desktop_.SleepMs(kOwnKeysPassWaitMs);
  }

  // How many PasteInFocus calls are running (more than one when nested through method 0).
  int Depth() const { return depth_; }

 private:
  void TypeCharacters(const std::u16string& s, WindowHandle focus, const TargetProcess& target);
  // Notes what became of a message to `focus`; false when nothing more is to be sent to it.
  bool Sent(SendOutcome outcome, WindowHandle focus, const TargetProcess& target);
  void TellProtected();
  using KeyBatch = std::vector<KeyInput>;
  void PasteKeys(const TargetProcess& target);
  void WaitForModifierRelease();
  void AddKey(KeyBatch& keys, std::uint16_t vk, std::uint32_t flags);
  void AddKeyWithModifiers(KeyBatch& keys, std::uint16_t key, ShiftState shift, bool extendedKey);
  void AddUnassignedTap(KeyBatch& keys);
  // Sends `keys` as one batch and returns how many went in (see SendKeys).
  std::size_t SendBatch(const KeyBatch& keys);

  ProtectedTargetNotice protectedNotice_;
  std::function<void()> onProtectedTarget_;
  // Key events sent since the key watch started, and whether the last Ctrl+V's keys were seen
  // passing (or the bound spent waiting for them).
  std::uint32_t ownKeysSent_ = 0;
  bool ownKeysFollowed_ = true;
  // Whether the system did not take all the keys of a batch since the Ctrl+V began.
  bool keysRefused_ = false;
  bool guardingOwnKeys_ = false;

  IDesktop& desktop_;
  int depth_ = 0;
  // The window that last failed to answer while insertions are running: the insertions nested
  // around that one stop sending to it as well. Cleared when the outermost insertion ends.
  WindowHandle unresponsive_ = 0;
};

}  // namespace quilvex
