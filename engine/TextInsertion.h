#pragma once
// Delivers a slot's text to the focused field of the program in front: always onto the clipboard
// first (line-break tokens expanded), then by the insertion method as WM_CHAR per UTF-16 unit,
// as WM_SETTEXT, as WM_PASTE, or as a synthesized Ctrl+V.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ClipboardRestore.h"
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

// A press whose hotkey message waited in this program's queue longer than this (the program was
// busy) is not delivered: where the user meant it to go can no longer be told.
inline constexpr std::uint32_t kStalePressMs = 1000;

// The target of a press, pinned when its hotkey message arrived: the window in front and the
// process that owns it. The text goes only there.
struct PressTarget {
  WindowHandle window = 0;
  std::uint32_t process = 0;
  // A console or terminal window: it pastes on Shift+Insert, and takes Ctrl+V as a character.
  bool terminal = false;
  // The hotkey message waited too long (kStalePressMs): nothing is delivered.
  bool stale = false;
};

// The key combination that makes the program in front paste: Ctrl+V, or Shift+Insert for a
// terminal.
struct PasteCombination {
  ShiftStateElement modifier;  // kCtrl or kShift
  std::uint8_t leftKey;        // the modifier's sided keys
  std::uint8_t rightKey;
  std::uint8_t genericKey;
  std::uint8_t key;  // V, or Insert (an extended key)
  bool extendedKey;
};
inline constexpr PasteCombination kCtrlV{kCtrl, kVkLControl, kVkRControl, kVkControl, kVkV, false};
inline constexpr PasteCombination kShiftInsert{kShift,   kVkLShift, kVkRShift,
                                               kVkShift, kVkInsert, true};

// Typed keystrokes go to the system in batches of at most this many characters; between two
// batches the pinned window must still be in front and the keys the user pressed meanwhile are
// released. A batch of 32 is some 100 to 250 key events, gone in a moment, and few enough that a
// window that comes to the front gets at most a few characters more than it should.
inline constexpr std::size_t kKeystrokesPerBatch = 32;

// The longest pause between typed characters that the settings file's TypingDelay may ask for:
// a slow remote target takes a key within a few tens of milliseconds, and the program answers
// nothing else while it types.
inline constexpr std::uint32_t kMaxTypingDelayMs = 1000;

// The clipboard copy of a slot's text: every kLineBreakToken, in any letter case, becomes CR LF,
// searched left to right and never again inside what was put in.
std::u16string ExpandLineBreaks(std::u16string_view text);

class TextInsertion {
 public:
  explicit TextInsertion(IDesktop& desktop) : desktop_(desktop) {}

  // The target of a press whose hotkey message waited `waitedMs` in the queue: the window in
  // front now, its process, and whether it is a terminal.
  PressTarget PinTarget(std::uint32_t waitedMs);

  // Puts `s` (tokens expanded) on the clipboard and delivers it by `method` (any value outside the
  // five only sets the clipboard, a negative one after looking up the focus) to `pin`, the target
  // pinned at the press (without one, pinned now). Throws Error when the clipboard cannot be
  // written; then nothing is delivered. Right before each message or key batch, the pinned window
  // must still be in front: once it is not (or the press was stale), nothing more is sent, the
  // text stays on the clipboard and the window-changed handler is told. After one message
  // that the target did not handle in time, or that the system refused, the rest of the
  // insertion is sent nowhere. With kPasteKeys, modifiers the user still holds from the hotkey
  // after kModifierReleaseWaitMs are released around the paste keys (Ctrl+V, or Shift+Insert for
  // a terminal) and put back after them; keys the system does not take count as a refusal (the
  // protected-target handler, once per process). kTypeKeys types the text as keystrokes planned
  // from the layout of the window in front (PlanKeystrokes) with the same care for held
  // modifiers, in batches of kKeystrokesPerBatch characters (one character per batch, with the
  // typing delay between them, when a delay is set), the pin checked before each batch. The
  // handlers are called after the keyboard is no longer followed.
  // With `after.restore`, the clipboard's earlier content is kept and put back once the text has
  // gone (see ClipboardRestore.h); not when nothing was sent for the pin, since the text then
  // waits on the clipboard for the user. With `after.clearSeconds`, the text is taken off the
  // clipboard that long after, if nothing else was copied meanwhile.
  void PasteInFocus(const std::u16string& s, InsertionMethod method,
                    ClipboardHistory history = ClipboardHistory::kKeepOut,
                    std::optional<PressTarget> pin = std::nullopt, ClipboardAfterPress after = {});

  // Called once per press whose pinned window was no longer in front when the text was to go.
  void SetWindowChangedHandler(std::function<void()> handler) {
    onWindowChanged_ = std::move(handler);
  }

  // Called when the program in front is protected from this one (see ProtectedTargetNotice),
  // once per target process, before the delivery that cannot reach it.
  void SetProtectedTargetHandler(std::function<void()> handler) {
    onProtectedTarget_ = std::move(handler);
  }

  // Synthesizes `key` with the modifiers of `shift` around it, all in one batch; only the key's
  // low byte is used.
  void PressKeyWithModifiers(std::uint16_t key, ShiftState shift, bool extendedKey);

  // While set, the paste keys are followed until they have passed the system's input queue: a
  // hotkey of the same combination has been released for them (HotKeyTable).
  void GuardOwnKeys(bool on) { guardingOwnKeys_ = on; }

  // Returns once the keys synthesized by the last paste have passed the system's input queue.
  // PasteInFocus has followed them there already; only when the keyboard could not be followed
  // is the whole bound waited here.
  void LetSynthesizedKeysPass() {
    if (!ownKeysFollowed_)
      desktop_.SleepMs(kOwnKeysPassWaitMs);
  }

  // The pause between characters typed by kTypeKeys, at most kMaxTypingDelayMs; 0: none.
  void SetTypingDelay(std::uint32_t ms) { typingDelayMs_ = std::min(ms, kMaxTypingDelayMs); }

  // How many PasteInFocus calls are running (more than one when nested through method 0).
  int Depth() const { return depth_; }

 private:
  void TypeCharacters(const std::u16string& s, WindowHandle focus, const TargetProcess& target,
                      const PressTarget& pin);
  // Whether the pinned window is still the one in front; when not, the window-changed notice is
  // due.
  bool PinHolds(const PressTarget& pin);
  // The notices due, given once the keyboard is no longer followed.
  void TellNotices();
  // Notes what became of a message to `focus`; false when nothing more is to be sent to it.
  bool Sent(SendOutcome outcome, WindowHandle focus, const TargetProcess& target);
  void Deliver(const std::u16string& text, InsertionMethod method, const PressTarget& pin);
  // Puts the kept clipboard content back once the target has read the snippet (see
  // RestoreWaitMs); not over a copy made meanwhile.
  void RestoreClipboard(InsertionMethod method, const PressTarget& pin);
  using KeyBatch = std::vector<KeyInput>;
  void PasteKeys(const TargetProcess& target, const PressTarget& pin);
  void TypeKeys(const std::u16string& text, const TargetProcess& target, const PressTarget& pin);
  // The keyboard followed while keys go out, for a scope: the watch starts when there is
  // something to follow (modifiers held, or a hotkey released for the keys), or goes on with the
  // watch of an insertion around this one; one this scope started stops when the scope ends.
  class KeyWatchScope {
   public:
    explicit KeyWatchScope(TextInsertion& insertion);
    ~KeyWatchScope();
    KeyWatchScope(const KeyWatchScope&) = delete;
    KeyWatchScope& operator=(const KeyWatchScope&) = delete;
    // Whether the keyboard is followed in this scope.
    bool Watching() const { return watching_; }

   private:
    TextInsertion& insertion_;
    bool started_ = false;
    bool watching_ = false;
  };
  // Puts back those of `released` that the user still holds, once the keys have passed.
  void PutBack(std::vector<std::uint8_t> released, bool watching);
  // Whether a modifier is still held by the user that would spoil the keys: for the paste, one
  // other than the paste's own; for typing (no paste), any.
  bool HoldsSpoilingModifier(const PasteCombination* paste);
  void WaitForModifierRelease(const PasteCombination* paste);
  // Whether the keys sent while the keyboard is followed have passed the input queue, waiting
  // at most kOwnKeysPassWaitMs from now; false at once when the keyboard is not followed.
  bool OwnKeysPassed(bool watching);
  void AddKey(KeyBatch& keys, std::uint16_t vk, std::uint32_t flags);
  void AddKeyWithModifiers(KeyBatch& keys, std::uint16_t key, ShiftState shift, bool extendedKey);
  void AddUnassignedTap(KeyBatch& keys);
  // Adds the release of the user's modifiers `vks` to `keys`, a tap of the unassigned key first
  // when one of them would open the menu bar or the Start menu released alone.
  void AddReleases(KeyBatch& keys, const std::vector<std::uint8_t>& vks);
  // Sends `keys` as one batch and returns how many went in (see SendKeys).
  std::size_t SendBatch(const KeyBatch& keys);

  ProtectedTargetNotice protectedNotice_;
  std::function<void()> onProtectedTarget_;
  std::function<void()> onWindowChanged_;
  bool protectedDue_ = false;
  bool windowChangedDue_ = false;
  // Whether the keyboard is followed now (by this insertion or one around it): a nested
  // insertion uses the watch it finds and never starts or stops one.
  bool watchActive_ = false;
  // Key events sent since the key watch started, and whether the last Ctrl+V's keys were seen
  // passing (or the bound spent waiting for them).
  std::uint32_t ownKeysSent_ = 0;
  bool ownKeysFollowed_ = true;
  // Whether the system did not take all the keys of a batch since the Ctrl+V began.
  bool keysRefused_ = false;
  bool guardingOwnKeys_ = false;
  std::uint32_t typingDelayMs_ = 0;
  // What became of the last paste message or paste keys, for the restore's wait; and whether the
  // text of this press did not reach the target (refused, or a target protected from this
  // program), so that it waits on the clipboard for the user.
  SendOutcome pasteOutcome_ = SendOutcome::kHandled;
  bool notReached_ = false;

  IDesktop& desktop_;
  int depth_ = 0;
  // The window that last failed to answer while insertions are running: the insertions nested
  // around that one stop sending to it as well. Cleared when the outermost insertion ends.
  WindowHandle unresponsive_ = 0;
};

}  // namespace quilvex
