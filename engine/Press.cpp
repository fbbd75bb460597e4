#include "engine/Press.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/ClipboardRestore.h"
#include "engine/Keystrokes.h"
#include "engine/LineBreaks.h"
#include "engine/Terminals.h"

namespace quilvex {

PressTarget PinTarget(IForegroundTarget& foreground, std::uint32_t waitedMs) {
  PressTarget pin;
  pin.window = foreground.ForegroundWindow();
  pin.process = pin.window != 0 ? foreground.WindowProcess(pin.window) : 0;
  pin.terminal = pin.window != 0 && IsTerminalWindowClass(foreground.WindowClass(pin.window));
  pin.stale = waitedMs > kStalePressMs;
  return pin;
}

PressOptions PressOptionsFrom(const Settings& settings) {
  PressOptions options;
  options.history =
      settings.clipboardHistory ? ClipboardHistory::kAllow : ClipboardHistory::kKeepOut;
  options.restoreClipboard = settings.clipboardRestore;
  options.clearSeconds = std::min(settings.clipboardClearSeconds, kMaxClipboardClearSeconds);
  options.typingDelayMs = std::min(settings.typingDelayMs, kMaxTypingDelayMs);
  return options;
}

// Counts the presses running; the window found unresponsive is forgotten when the outermost ends.
class PressRunner::NestingScope {
 public:
  explicit NestingScope(PressRunner& runner) : runner_(runner) { ++runner_.depth_; }
  ~NestingScope() {
    if (--runner_.depth_ == 0)
      runner_.unresponsive_ = 0;
  }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  PressRunner& runner_;
};

PressOutcome PressRunner::Run(const PressRequest& request) {
  PressOutcome outcome;
  // Method 0 lets the message loop run between characters, so a hotkey can start a press inside
  // this one. Past the bound the new press is dropped as a whole, clipboard included.
  if (depth_ >= kMaxInsertionNesting) {
    outcome.dropped = true;
    return outcome;
  }
  const NestingScope nesting(*this);

  const PressTarget pin = request.pin ? *request.pin : PinTarget(ports_.target, 0);
  const std::optional<MethodTraits> traits = TraitsOf(request.method);
  const bool delivers = traits && !request.text.empty();
  const bool kept = PutOnClipboard(request, delivers);
  if (request.text.empty())
    return outcome;
  if (!traits) {
    if (static_cast<int>(request.method) < 0)
      ports_.target.FocusWindow();  // looked up, and nothing is sent
    return outcome;
  }
  Deliver(request, *traits, pin, outcome);
  // When the window changed before the text could go, or the target is kept from this program,
  // the text waits on the clipboard for the user to paste by hand, as the notices say; the kept
  // copy stays for the next press.
  if (kept && !outcome.windowChanged && !outcome.notReached)
    RestoreClipboard(request, pin, outcome);
  Tell(outcome);
  LetOwnKeysPass(request, outcome);
  return outcome;
}

bool PressRunner::PutOnClipboard(const PressRequest& request, bool delivers) {
  // The earlier content is kept only for a press that sends the text somewhere; for a paste, the
  // text is made when the target asks for it, which tells when the target has taken it.
  ISnippetClipboard& clipboard = ports_.clipboard;
  const bool keep = request.options.restoreClipboard && delivers && clipboard.KeepClipboard();
  clipboard.SetClipboardText(ExpandLineBreaks(request.text), request.options.history,
                             keep && ReadsClipboard(request.method) ? ClipboardRendering::kOnRequest
                                                                    : ClipboardRendering::kNow);
  clipboard.ClearClipboardAfter(request.options.clearSeconds);
  return keep;
}

void PressRunner::Deliver(const PressRequest& request, const MethodTraits& traits,
                          const PressTarget& pin, PressOutcome& outcome) {
  // A press that waited too long in the queue: the window in front now may not be the one the
  // user pressed it in.
  if (pin.stale) {
    outcome.windowChanged = true;
    return;
  }
  // The process of the pinned window: every send below goes only while that window is in front.
  const TargetProcess target = ports_.target.ProcessOf(pin.window, pin.process);
  const std::optional<std::uint32_t> own = ports_.target.OwnIntegrity();
  outcome.notReached = IsProtectedFrom(target, own);
  // Told before the delivery that cannot reach it, unless a press around this one follows the
  // keyboard (a balloon shown then would hold up every key of the desktop).
  if (protectedNotice_.BeforeDelivery(target, own)) {
    outcome.protectedTarget = true;
    if (!keyWatch_.active) {
      outcome.protectedToldEarly = true;
      if (tellUser_)
        tellUser_(PressNotice::kProtectedTarget);
    }
  }
  WindowHandle focus = 0;
  if (traits.sends == Sends::kMessages) {
    focus = ports_.target.FocusWindow();
    if (focus == 0 || focus == unresponsive_)
      return;
  }
  switch (request.method) {
    case InsertionMethod::kTypeCharacters:
      TypeCharacters(request.text, focus, target, pin, outcome);
      return;
    case InsertionMethod::kReplaceText:
      ReplaceText(request.text, focus, target, pin, outcome);
      return;
    case InsertionMethod::kPasteMessage:
      PasteMessage(focus, target, pin, outcome);
      return;
    case InsertionMethod::kPasteKeys:
      PasteKeys(request, target, pin, outcome);
      return;
    case InsertionMethod::kTypeKeys:
      TypeKeys(request, target, pin, outcome);
      return;
  }
}

bool PressRunner::PinHolds(const PressTarget& pin) {
  // The same window, still owned by the same process (a handle of a window that has gone may be
  // given to a new one).
  IForegroundTarget& foreground = ports_.target;
  return !pin.stale && foreground.ForegroundWindow() == pin.window &&
         (pin.window == 0 || foreground.WindowProcess(pin.window) == pin.process);
}

bool PressRunner::RecordSend(SendOutcome sent, WindowHandle focus, const TargetProcess& target,
                             PressOutcome& outcome) {
  if (sent == SendOutcome::kHandled)
    return true;
  // A window that did not answer, or that the system keeps us from, gets nothing more from
  // this press and the ones around it.
  unresponsive_ = focus;
  outcome.notReached = outcome.notReached || sent == SendOutcome::kRefused;
  if (sent == SendOutcome::kRefused && protectedNotice_.AfterRefusal(target))
    outcome.protectedTarget = true;
  return false;
}

void PressRunner::RecordKeys(const HeldModifiers& held, const TargetProcess& target,
                             PressOutcome& outcome) {
  // Keys the system would not take: the same as a refused message, the text is on the clipboard
  // but did not reach the program in front.
  outcome.keysRefused = held.Refused();
  outcome.notReached = outcome.notReached || outcome.keysRefused;
  if (outcome.keysRefused && protectedNotice_.AfterRefusal(target))
    outcome.protectedTarget = true;
}

void PressRunner::TypeCharacters(const std::u16string& text, WindowHandle focus,
                                 const TargetProcess& target, const PressTarget& pin,
                                 PressOutcome& outcome) {
  for (const char16_t unit : text) {
    // A nested press may have found this window unresponsive meanwhile, and the user may have
    // brought another window to the front between two characters.
    if (unresponsive_ == focus)
      return;
    if (!PinHolds(pin)) {
      outcome.windowChanged = true;
      return;
    }
    if (!RecordSend(ports_.target.SendChar(focus, unit), focus, target, outcome))
      return;
    ports_.clock.ProcessMessages();
  }
}

void PressRunner::ReplaceText(const std::u16string& text, WindowHandle focus,
                              const TargetProcess& target, const PressTarget& pin,
                              PressOutcome& outcome) {
  if (!PinHolds(pin)) {
    outcome.windowChanged = true;
    return;
  }
  RecordSend(ports_.target.SendSetText(focus, text), focus, target, outcome);
}

void PressRunner::PasteMessage(WindowHandle focus, const TargetProcess& target,
                               const PressTarget& pin, PressOutcome& outcome) {
  if (!PinHolds(pin)) {
    outcome.windowChanged = true;
    return;
  }
  outcome.paste = ports_.target.SendPaste(focus);
  RecordSend(outcome.paste, focus, target, outcome);
}

void PressRunner::PasteKeys(const PressRequest& request, const TargetProcess& target,
                            const PressTarget& pin, PressOutcome& outcome) {
  const PasteCombination& paste = PasteKeysFor(pin);
  HeldModifiers held(ports_.keyboard, ports_.clock, keyWatch_);
  // The paste's own modifier held does no harm and is not waited for.
  const std::array<std::uint8_t, 2> own = {paste.leftKey, paste.rightKey};
  held.WaitForRelease(own);
  // The wait is where another window most often comes to the front.
  if (!PinHolds(pin)) {
    outcome.windowChanged = true;
    return;
  }
  held.Follow(request.ownHotKeysReleased, true);

  // What the user still holds. Alt, a Windows key, or the modifier of the other paste
  // combination down with the paste keys would make them another combination (Ctrl+Alt+V is
  // AltGr+V on many layouts, Ctrl+Shift+Insert is no paste), so they are released for the target
  // first, as typing programs do.
  std::vector<std::uint8_t> release = held.HeldNow();
  const bool leftHeld = std::find(release.begin(), release.end(), paste.leftKey) != release.end();
  const bool rightHeld = std::find(release.begin(), release.end(), paste.rightKey) != release.end();
  std::erase_if(release,
                [&](std::uint8_t vk) { return vk == paste.leftKey || vk == paste.rightKey; });
  // The paste's own modifier is pressed on the side the user does not hold: the user's release of
  // the key held from the hotkey, at any moment (also between the events of one batch, where a
  // system does not keep a batch whole), cannot take it away from the paste, and the user's key
  // is never released by this program. With neither side held, the plain modifier goes.
  const std::uint8_t modifier = leftHeld && !rightHeld   ? paste.rightKey
                                : rightHeld && !leftHeld ? paste.leftKey
                                                         : paste.genericKey;
  const std::uint32_t modifierFlag = ExtendedKeyFlag(modifier);
  const std::uint32_t keyFlag = paste.extendedKey ? kKeyEventExtendedKey : 0;
  // The release and the paste go as one batch: a key of the user between them (Alt pressed
  // again) would spoil the paste as surely as one between its own keys.
  KeyBatch keys = held.StartBatch(std::move(release));
  held.AddKey(keys, modifier, modifierFlag);
  held.AddKey(keys, paste.key, keyFlag);
  held.AddKey(keys, paste.key, kKeyEventKeyUp | keyFlag);
  held.AddKey(keys, modifier, kKeyEventKeyUp | modifierFlag);
  held.Send(keys);
  outcome.keysFollowed = held.PutBack();
  RecordKeys(held, target, outcome);
  outcome.paste = outcome.keysRefused ? SendOutcome::kRefused : SendOutcome::kHandled;
}

void PressRunner::TypeKeys(const PressRequest& request, const TargetProcess& target,
                           const PressTarget& pin, PressOutcome& outcome) {
  HeldModifiers held(ports_.keyboard, ports_.clock, keyWatch_);
  // Any modifier still held from the hotkey turns typed keys into shortcuts (Alt+F opens a menu,
  // Ctrl+A selects everything): the user usually lets go within a moment.
  held.WaitForRelease({});
  if (!PinHolds(pin)) {
    outcome.windowChanged = true;
    return;
  }
  // The keys are those of the layout of the window in front, which may differ from this
  // program's; Caps Lock is read once, since the text's own keys never press it.
  const std::vector<Keystroke> plan =
      PlanKeystrokes(request.text, layouts_, layouts_.Foreground(), ports_.keyboard.IsCapsLockOn());
  // The plan took a moment: what the user holds is asked again.
  const bool watching = held.Follow(request.ownHotKeysReleased, false);

  const std::uint32_t delayMs = request.options.typingDelayMs;
  const std::size_t perBatch = delayMs > 0 ? 1 : kKeystrokesPerBatch;
  std::size_t next = 0;
  while (next < plan.size()) {
    if (next > 0) {
      if (delayMs > 0)
        ports_.clock.SleepMs(delayMs);
      // The window in front is checked between batches: once it changed, nothing more goes.
      if (!PinHolds(pin)) {
        outcome.windowChanged = true;
        break;
      }
    }
    // Modifiers the user holds now (from the hotkey, or pressed again while the text goes out)
    // are released at the head of the batch, in the batch, so that no key of the user comes
    // between their release and the text's keys.
    KeyBatch keys = held.StartBatch(held.HeldNow());
    const std::size_t end = std::min(plan.size(), next + perBatch);
    for (std::size_t i = next; i < end; ++i)
      keys.insert(keys.end(), plan[i].keys.begin(), plan[i].keys.end());
    // Keys the system does not take: the rest would be refused as well. Each keystroke releases
    // what it pressed, and the batch has released what a refusal cut off.
    if (!held.Send(keys))
      break;
    next = end;
    // With the keyboard followed, the next batch waits until this one has passed the input
    // queue: what the user holds is then known, and the typing goes at the system's pace.
    if (watching && next < plan.size())
      held.OwnKeysPassed();
  }
  outcome.keysFollowed = held.PutBack();
  RecordKeys(held, target, outcome);
}

void PressRunner::RestoreClipboard(const PressRequest& request, const PressTarget& pin,
                                   PressOutcome& outcome) {
  ISnippetClipboard& clipboard = ports_.clipboard;
  const bool remote =
      pin.window != 0 && IsRemoteSessionWindowClass(ports_.target.WindowClass(pin.window));
  const std::uint32_t waitMs = RestoreWaitMs(request.method, outcome.paste, remote);
  // Only the process of the window the text went to counts as having taken it: a clipboard
  // manager that reads every new content is served as well, but proves nothing. A copy made
  // meanwhile ends the wait, since nothing goes back over it.
  if (waitMs != 0) {
    WaitUntil(ports_.clock, waitMs, kRestorePollMs, [&] {
      return !clipboard.SnippetOnClipboard() || clipboard.SnippetRequestedBy(pin.process);
    });
  }
  outcome.restored = clipboard.RestoreClipboard();
}

void PressRunner::Tell(PressOutcome& outcome) {
  // Told after the keys went out and the keyboard is no longer followed: a notice shows a balloon,
  // and while the keyboard is followed every key of the desktop waits for this thread.
  if (!tellUser_)
    return;
  if (outcome.protectedTarget && !outcome.protectedToldEarly)
    tellUser_(PressNotice::kProtectedTarget);
  if (outcome.windowChanged)
    tellUser_(PressNotice::kWindowChanged);
}

void PressRunner::LetOwnKeysPass(const PressRequest& request, const PressOutcome& outcome) {
  // A hotkey released for the keys comes back only once they have passed the input queue. The
  // keys were followed there already; only when the keyboard could not be followed is the whole
  // bound waited here.
  if (request.ownHotKeysReleased && !outcome.keysFollowed)
    ports_.clock.SleepMs(kOwnKeysPassWaitMs);
}

}  // namespace quilvex
