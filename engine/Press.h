#pragma once
// One press of a snippet, as a pipeline of named steps over the desktop's ports: the target
// pinned when the hotkey came; the text on the clipboard (line-break tokens expanded); the
// keyboard prepared for keys; the text sent by the method (characters, the field's whole text,
// the paste message, the paste keys, or typed keystrokes) to the pinned window only; the user's
// keys put back; the clipboard's earlier content put back, or the clearing planned; and the
// user told, once, when the text could not go where it was meant to. What became of the press
// is a value, PressOutcome; only what outlives a press stays in PressRunner.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/HeldModifiers.h"
#include "engine/KeyboardLayouts.h"
#include "engine/Methods.h"
#include "engine/Ports.h"
#include "engine/ProtectedTarget.h"
#include "engine/Settings.h"
#include "engine/ShortCut.h"

namespace quilvex {

// Presses nested through method 0's message loop deeper than this are dropped. A held hotkey
// auto-repeats some 30 times a second while method 0 spends a few milliseconds per character,
// so without a bound a long text nests without end; eight nested presses are far beyond any
// deliberate use and cost only a few stack frames each.
inline constexpr int kMaxInsertionNesting = 8;

// A press whose hotkey message waited in this program's queue longer than this (the program was
// busy) is not delivered: where the user meant it to go can no longer be told.
inline constexpr std::uint32_t kStalePressMs = 1000;

// Typed keystrokes go to the system in batches of at most this many characters; between two
// batches the pinned window must still be in front and the keys the user pressed meanwhile are
// released. A batch of 32 is some 100 to 250 key events, gone in a moment, and few enough that a
// window that comes to the front gets at most a few characters more than it should.
inline constexpr std::size_t kKeystrokesPerBatch = 32;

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

// The target of a press whose hotkey message waited `waitedMs` in the queue: the window in front
// now, its process, and whether it is a terminal.
PressTarget PinTarget(IForegroundTarget& foreground, std::uint32_t waitedMs);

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

// The paste keys for a target.
inline const PasteCombination& PasteKeysFor(const PressTarget& pin) {
  return pin.terminal ? kShiftInsert : kCtrlV;
}

// How a press treats the clipboard and the keys, from the settings file's [Params].
struct PressOptions {
  ClipboardHistory history = ClipboardHistory::kKeepOut;
  bool restoreClipboard = false;    // put back what the clipboard held before the press
  std::uint32_t clearSeconds = 0;   // empty it this long after the press if the snippet is there
  std::uint32_t typingDelayMs = 0;  // the pause between typed characters, at most the bound
};

// The options of every press, from the settings (the one place they are read).
PressOptions PressOptionsFrom(const Settings& settings);

// One press: what to deliver, how, and where.
struct PressRequest {
  int slot = 0;  // the slot whose hotkey was pressed; 0: none (a text given as it is)
  // The text as stored (tokens unexpanded), fixed when the press is made: presses nested through
  // the message loop, or a change of the settings meanwhile, do not change it.
  std::u16string text;
  // Any number: one outside the methods only sets the clipboard (a negative one after looking up
  // the focus).
  InsertionMethod method = kDefaultMethod;
  PressOptions options;
  // The target pinned when the hotkey came; none: pinned when the press runs.
  std::optional<PressTarget> pin;
  // Hotkeys of this program that the press's keys could set off are released for it: the keys
  // are followed until they have passed the input queue, and the press returns only then.
  bool ownHotKeysReleased = false;
};

// What a press tells the user, by the tray balloon.
enum class PressNotice : std::uint8_t {
  kProtectedTarget,  // the program in front is kept from this one; the text is on the clipboard
  kWindowChanged,    // the pinned window lost the front (or the press waited too long)
};

// What became of one press.
struct PressOutcome {
  // Nested too deep: nothing at all was done, not even the clipboard.
  bool dropped = false;
  // The pinned window was no longer in front (or the press was stale) before all of the text
  // went: nothing more was sent, the text waits on the clipboard.
  bool windowChanged = false;
  // The text did not reach the target: a send was refused, keys were not taken, or the target is
  // protected from this program. The text waits on the clipboard.
  bool notReached = false;
  // The target is protected from this program and the user has not been told of its process:
  // the notice is due; and whether it was told before the delivery already.
  bool protectedTarget = false;
  bool protectedToldEarly = false;
  // What became of the paste message or the paste keys (kRefused until a paste went).
  SendOutcome paste = SendOutcome::kRefused;
  // The system did not take all the keys of a batch.
  bool keysRefused = false;
  // The keys sent were followed until they passed the input queue (true when none were sent).
  bool keysFollowed = true;
  // The clipboard's earlier content went back.
  bool restored = false;
};

class PressRunner {
 public:
  // `layouts`: the user's keyboard layouts, which typed keys are planned from.
  PressRunner(const DesktopPorts& ports, IKeyboardLayouts& layouts)
      : ports_(ports), layouts_(layouts) {}

  // Runs the press's steps (see the top of this file). Throws Error when the clipboard cannot be
  // written; then nothing is delivered. Notices are told through the handler: the protected
  // target's before the delivery that cannot reach it (unless the keyboard is followed by a press
  // around this one), every other one once the keyboard is no longer followed.
  PressOutcome Run(const PressRequest& request);

  // The target of a press whose hotkey message waited `waitedMs` (see PinTarget).
  PressTarget Pin(std::uint32_t waitedMs) { return PinTarget(ports_.target, waitedMs); }

  void SetNoticeHandler(std::function<void(PressNotice)> handler) {
    tellUser_ = std::move(handler);
  }

  // How many presses are running (more than one when nested through method 0).
  int Depth() const { return depth_; }

 private:
  class NestingScope;

  // The steps.
  bool PutOnClipboard(const PressRequest& request, bool delivers);
  void Deliver(const PressRequest& request, const MethodTraits& traits, const PressTarget& pin,
               PressOutcome& outcome);
  void TypeCharacters(const std::u16string& text, WindowHandle focus, const TargetProcess& target,
                      const PressTarget& pin, PressOutcome& outcome);
  void ReplaceText(const std::u16string& text, WindowHandle focus, const TargetProcess& target,
                   const PressTarget& pin, PressOutcome& outcome);
  void PasteMessage(WindowHandle focus, const TargetProcess& target, const PressTarget& pin,
                    PressOutcome& outcome);
  void PasteKeys(const PressRequest& request, const TargetProcess& target, const PressTarget& pin,
                 PressOutcome& outcome);
  void TypeKeys(const PressRequest& request, const TargetProcess& target, const PressTarget& pin,
                PressOutcome& outcome);
  void RestoreClipboard(const PressRequest& request, const PressTarget& pin, PressOutcome& outcome);
  void Tell(PressOutcome& outcome);
  void LetOwnKeysPass(const PressRequest& request, const PressOutcome& outcome);

  // Whether the pinned window is still the one in front, owned by the same process.
  bool PinHolds(const PressTarget& pin);
  // Notes what became of a message to `focus`; true when it was handled and more may follow.
  bool RecordSend(SendOutcome sent, WindowHandle focus, const TargetProcess& target,
                  PressOutcome& outcome);
  // Notes keys the system did not take: the text did not reach the target.
  void RecordKeys(const HeldModifiers& held, const TargetProcess& target, PressOutcome& outcome);

  DesktopPorts ports_;
  IKeyboardLayouts& layouts_;
  std::function<void(PressNotice)> tellUser_;

  // What outlives a press: the processes told of as protected, the nesting depth, the window
  // found unresponsive while presses are nested (the presses around it stop sending to it too;
  // forgotten when the outermost ends), and the keyboard watch a nested press goes on with.
  ProtectedTargetNotice protectedNotice_;
  int depth_ = 0;
  WindowHandle unresponsive_ = 0;
  KeyWatchState keyWatch_;
};

}  // namespace quilvex
