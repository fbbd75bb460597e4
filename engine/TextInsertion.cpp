#include "engine/TextInsertion.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Keystrokes.h"
#include "engine/Terminals.h"

namespace quilvex {

namespace {

bool TokenAt(std::u16string_view text, std::size_t i) {
  if (text.size() - i < kLineBreakToken.size())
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
      i += kLineBreakToken.size();
    } else {
      out += text[i];
      ++i;
    }
  }
  return out;
}

PressTarget TextInsertion::PinTarget(std::uint32_t waitedMs) {
  PressTarget pin;
  pin.window = desktop_.ForegroundWindow();
  pin.process = pin.window != 0 ? desktop_.WindowProcess(pin.window) : 0;
  pin.terminal = pin.window != 0 && IsTerminalWindowClass(desktop_.WindowClass(pin.window));
  pin.stale = waitedMs > kStalePressMs;
  return pin;
}

bool TextInsertion::PinHolds(const PressTarget& pin) {
  // The same window, still owned by the same process (a handle of a window that has gone may be
  // given to a new one).
  if (!pin.stale && desktop_.ForegroundWindow() == pin.window &&
      (pin.window == 0 || desktop_.WindowProcess(pin.window) == pin.process))
    return true;
  windowChangedDue_ = true;
  return false;
}

void TextInsertion::TellNotices() {
  // Told after the keys went out and the keyboard is no longer followed: a notice shows a balloon,
  // and while the keyboard is followed every key of the desktop waits for this thread.
  const bool protectedDue = std::exchange(protectedDue_, false);
  const bool windowChangedDue = std::exchange(windowChangedDue_, false);
  if (protectedDue && onProtectedTarget_)
    onProtectedTarget_();
  if (windowChangedDue && onWindowChanged_)
    onWindowChanged_();
}

void TextInsertion::PasteInFocus(const std::u16string& s, InsertionMethod method,
                                 ClipboardHistory history, std::optional<PressTarget> pinned,
                                 ClipboardAfterPress after) {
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
  const PressTarget pin = pinned ? *pinned : PinTarget(0);
  const int number = static_cast<int>(method);
  const bool delivers = !text.empty() && number >= 0 && number < kMethodCount;
  // The earlier content is kept only for a press that sends the text somewhere; for a paste, the
  // text is made when the target asks for it, which tells when the target has taken it.
  const bool restore = after.restore && delivers && desktop_.KeepClipboard();
  desktop_.SetClipboardText(ExpandLineBreaks(text), history,
                            restore && ReadsClipboard(method) ? ClipboardRendering::kOnRequest
                                                              : ClipboardRendering::kNow);
  desktop_.ClearClipboardAfter(after.clearSeconds);
  if (text.empty())
    return;

  if (delivers) {
    windowChangedDue_ = false;
    notReached_ = false;
    Deliver(text, method, pin);
    // When the window changed before the text could go, or the target is kept from this program,
    // the text waits on the clipboard for the user to paste by hand, as the notices say; the kept
    // copy stays for the next press.
    if (restore && !windowChangedDue_ && !notReached_)
      RestoreClipboard(method, pin);
    TellNotices();
  } else if (number < 0) {
    desktop_.FocusWindow();  // looked up, and nothing is sent
  }
}

void TextInsertion::RestoreClipboard(InsertionMethod method, const PressTarget& pin) {
  const bool remote =
      pin.window != 0 && IsRemoteSessionWindowClass(desktop_.WindowClass(pin.window));
  const std::uint32_t waitMs = RestoreWaitMs(method, pasteOutcome_, remote);
  // Only the process of the window the text went to counts as having taken it: a clipboard
  // manager that reads every new content is served as well, but proves nothing. A copy made
  // meanwhile ends the wait, since nothing goes back over it.
  const std::uint64_t start = desktop_.NowMs();
  while (waitMs != 0 && desktop_.SnippetOnClipboard() &&
         !desktop_.SnippetRequestedBy(pin.process) && desktop_.NowMs() - start < waitMs)
    desktop_.SleepMs(kRestorePollMs);
  desktop_.RestoreClipboard();
}

void TextInsertion::Deliver(const std::u16string& text, InsertionMethod method,
                            const PressTarget& pin) {
  // A press that waited too long in the queue: the window in front now may not be the one the
  // user pressed it in.
  if (pin.stale) {
    windowChangedDue_ = true;
    return;
  }
  const TargetProcess target = desktop_.ForegroundProcess();
  pasteOutcome_ = SendOutcome::kRefused;  // until a paste has gone
  notReached_ = IsProtectedFrom(target, desktop_.OwnIntegrity());
  // Told before the delivery that cannot reach it (the keyboard is not followed yet).
  if (protectedNotice_.BeforeDelivery(target, desktop_.OwnIntegrity())) {
    protectedDue_ = true;
    if (!watchActive_)
      TellNotices();
  }
  if (method == InsertionMethod::kPasteKeys) {
    PasteKeys(target, pin);
    return;
  }
  if (method == InsertionMethod::kTypeKeys) {
    TypeKeys(text, target, pin);
    return;
  }
  const WindowHandle focus = desktop_.FocusWindow();
  if (focus == 0 || focus == unresponsive_)
    return;
  switch (method) {
    case InsertionMethod::kTypeCharacters:
      TypeCharacters(text, focus, target, pin);
      break;
    case InsertionMethod::kReplaceText:
      if (PinHolds(pin))
        Sent(desktop_.SendSetText(focus, text), focus, target);
      break;
    default:
      if (PinHolds(pin)) {
        pasteOutcome_ = desktop_.SendPaste(focus);
        Sent(pasteOutcome_, focus, target);
      }
      break;
  }
}

bool TextInsertion::Sent(SendOutcome outcome, WindowHandle focus, const TargetProcess& target) {
  if (outcome == SendOutcome::kHandled)
    return true;
  // A window that did not answer, or that the system keeps us from, gets nothing more from
  // this insertion and the ones around it.
  unresponsive_ = focus;
  notReached_ = notReached_ || outcome == SendOutcome::kRefused;
  if (outcome == SendOutcome::kRefused && protectedNotice_.AfterRefusal(target))
    protectedDue_ = true;
  return false;
}

void TextInsertion::TypeCharacters(const std::u16string& s, WindowHandle focus,
                                   const TargetProcess& target, const PressTarget& pin) {
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A nested insertion may have found this window unresponsive meanwhile, and the user may
    // have brought another window to the front between two characters.
    if (unresponsive_ == focus || !PinHolds(pin))
      return;
    if (!Sent(desktop_.SendChar(focus, s[i]), focus, target))
      return;
    desktop_.ProcessMessages();
  }
}

namespace {

bool OpensAMenu(std::uint8_t vk) {
  return vk == kVkLMenu || vk == kVkRMenu || vk == kVkLWin || vk == kVkRWin;
}
// The right-hand Ctrl and Alt and both Windows keys are extended keys.
std::uint32_t ExtendedFlag(std::uint8_t vk) {
  return vk == kVkRControl || vk == kVkRMenu || vk == kVkLWin || vk == kVkRWin
             ? kKeyEventExtendedKey
             : 0;
}
bool IsPasteModifier(const PasteCombination& paste, std::uint8_t vk) {
  return vk == paste.leftKey || vk == paste.rightKey;
}

}  // namespace

bool TextInsertion::OwnKeysPassed(bool watching) {
  // Each wait has its own bound: a wait that used up the time does not cut the next one short.
  if (!watching)
    return false;
  const std::uint64_t start = desktop_.NowMs();
  while (desktop_.OwnKeysSeen() < ownKeysSent_) {
    if (desktop_.NowMs() - start >= kOwnKeysPassWaitMs)
      return false;
    desktop_.SleepMs(1);
  }
  return true;
}

TextInsertion::KeyWatchScope::KeyWatchScope(TextInsertion& insertion) : insertion_(insertion) {
  // A plain press costs no hook. An insertion nested in one that follows the keyboard goes on
  // with that watch and never starts or stops one.
  IDesktop& desktop = insertion_.desktop_;
  bool anyHeld = false;
  for (const std::uint8_t vk : kSidedModifiers)
    anyHeld = anyHeld || desktop.IsHeldByUser(vk);
  const bool inherited = insertion_.watchActive_;
  started_ = !inherited && (anyHeld || insertion_.guardingOwnKeys_) && desktop.StartKeyWatch();
  if (started_) {
    insertion_.watchActive_ = true;
    insertion_.ownKeysSent_ = 0;
  }
  watching_ = inherited || started_;
}

TextInsertion::KeyWatchScope::~KeyWatchScope() {
  if (started_) {
    insertion_.desktop_.StopKeyWatch();
    insertion_.watchActive_ = false;
  }
}

void TextInsertion::PasteKeys(const TargetProcess& target, const PressTarget& pin) {
  const PasteCombination& paste = pin.terminal ? kShiftInsert : kCtrlV;
  keysRefused_ = false;
  WaitForModifierRelease(&paste);
  // The wait is where another window most often comes to the front.
  if (!PinHolds(pin))
    return;

  const KeyWatchScope watch(*this);
  const bool watching = watch.Watching();

  // What the user still holds. Alt, a Windows key, or the modifier of the other paste
  // combination down with the paste keys would make them another combination (Ctrl+Alt+V is
  // AltGr+V on many layouts, Ctrl+Shift+Insert is no paste), so they are released for the target
  // first, as typing programs do.
  std::vector<std::uint8_t> released;
  bool leftHeld = false;
  bool rightHeld = false;
  for (const std::uint8_t vk : kSidedModifiers) {
    if (!desktop_.IsHeldByUser(vk))
      continue;
    if (vk == paste.leftKey)
      leftHeld = true;
    else if (vk == paste.rightKey)
      rightHeld = true;
    else
      released.push_back(vk);
  }
  // The paste's own modifier is pressed on the side the user does not hold: the user's release of
  // the key held from the hotkey, at any moment (also between the events of one batch, where a
  // system does not keep a batch whole), cannot take it away from the paste, and the user's key
  // is never released by this program. With neither side held, the plain modifier goes.
  const std::uint8_t modifier = leftHeld && !rightHeld   ? paste.rightKey
                                : rightHeld && !leftHeld ? paste.leftKey
                                                         : paste.genericKey;
  // The release and the paste go as one batch: a key of the user between them (Alt pressed
  // again) would spoil the paste as surely as one between its own keys.
  KeyBatch keys;
  AddReleases(keys, released);
  const std::size_t releaseStart = keys.size() - released.size();
  const std::size_t pasteStart = keys.size();
  const std::uint32_t modifierFlag = ExtendedFlag(modifier);
  const std::uint32_t keyFlag = paste.extendedKey ? kKeyEventExtendedKey : 0;
  AddKey(keys, modifier, modifierFlag);
  AddKey(keys, paste.key, keyFlag);
  AddKey(keys, paste.key, kKeyEventKeyUp | keyFlag);
  AddKey(keys, modifier, kKeyEventKeyUp | modifierFlag);
  const std::size_t sent = SendBatch(keys);
  // Only keys whose release went in are up now and may need putting back.
  released.resize(std::clamp(sent, releaseStart, pasteStart) - releaseStart);
  PutBack(std::move(released), watching);
  pasteOutcome_ = keysRefused_ ? SendOutcome::kRefused : SendOutcome::kHandled;
  notReached_ = notReached_ || keysRefused_;
  // Keys the system would not take: the same as a refused message, the text is on the clipboard
  // but did not reach the program in front.
  if (keysRefused_ && protectedNotice_.AfterRefusal(target))
    protectedDue_ = true;
}

void TextInsertion::TypeKeys(const std::u16string& text, const TargetProcess& target,
                             const PressTarget& pin) {
  keysRefused_ = false;
  // Any modifier still held from the hotkey turns typed keys into shortcuts (Alt+F opens a menu,
  // Ctrl+A selects everything): the user usually lets go within a moment.
  WaitForModifierRelease(nullptr);
  if (!PinHolds(pin))
    return;
  // The keys are those of the layout of the window in front, which may differ from this
  // program's; Caps Lock is read once, since the text's own keys never press it.
  IKeyboardLayouts& layouts = desktop_.KeyboardLayouts();
  const std::vector<Keystroke> plan =
      PlanKeystrokes(text, layouts, layouts.Foreground(), desktop_.IsCapsLockOn());

  const KeyWatchScope watch(*this);
  const bool watching = watch.Watching();

  // The user's modifiers released so far, to be put back at the end where still held.
  std::vector<std::uint8_t> released;
  const std::size_t perBatch = typingDelayMs_ > 0 ? 1 : kKeystrokesPerBatch;
  std::size_t next = 0;
  while (next < plan.size()) {
    if (next > 0) {
      if (typingDelayMs_ > 0)
        desktop_.SleepMs(typingDelayMs_);
      // The window in front is checked between batches: once it changed, nothing more goes.
      if (!PinHolds(pin))
        break;
    }
    // Modifiers the user holds now (from the hotkey, or pressed again while the text goes out)
    // are released at the head of the batch, in the batch, so that no key of the user comes
    // between their release and the text's keys.
    std::vector<std::uint8_t> releaseNow;
    for (const std::uint8_t vk : kSidedModifiers) {
      if (desktop_.IsHeldByUser(vk) &&
          std::find(released.begin(), released.end(), vk) == released.end())
        releaseNow.push_back(vk);
    }
    KeyBatch keys;
    AddReleases(keys, releaseNow);
    const std::size_t releaseStart = keys.size() - releaseNow.size();
    const std::size_t textStart = keys.size();
    const std::size_t end = std::min(plan.size(), next + perBatch);
    for (std::size_t i = next; i < end; ++i)
      keys.insert(keys.end(), plan[i].keys.begin(), plan[i].keys.end());
    const std::size_t sent = SendBatch(keys);
    releaseNow.resize(std::clamp(sent, releaseStart, textStart) - releaseStart);
    released.insert(released.end(), releaseNow.begin(), releaseNow.end());
    // Keys the system does not take: the rest would be refused as well. Each keystroke releases
    // what it pressed, and SendBatch has released what a refusal cut off.
    if (sent < keys.size())
      break;
    next = end;
    // With the keyboard followed, the next batch waits until this one has passed the input
    // queue: what the user holds is then known, and the typing goes at the system's pace.
    if (watching && next < plan.size())
      OwnKeysPassed(true);
  }
  PutBack(std::move(released), watching);
  notReached_ = notReached_ || keysRefused_;
  if (keysRefused_ && protectedNotice_.AfterRefusal(target))
    protectedDue_ = true;
}

void TextInsertion::PutBack(std::vector<std::uint8_t> released, bool watching) {
  // Once the keys have passed, every key the user let go of before them has been seen as well.
  // When they are not seen in time, the watch no longer tells what the user holds (the system
  // drops a keyboard hook that it finds too slow, without a word): nothing is put back, since a
  // key put back that the user has let go stays down for the system (Alt or Windows turning the
  // next letters into shortcuts), while a key not put back costs only its auto-repeat.
  bool followed = OwnKeysPassed(watching);
  std::vector<std::uint8_t> putBack;
  if (followed) {
    // Keys the user still holds go down again, so that the system's key state matches the
    // keyboard and the held combination's auto-repeat still reaches the hotkey; keys let go
    // meanwhile stay up. They go in the order of kSidedModifiers.
    for (const std::uint8_t vk : kSidedModifiers) {
      if (std::find(released.begin(), released.end(), vk) != released.end() &&
          desktop_.IsHeldByUser(vk))
        putBack.push_back(vk);
    }
  }
  KeyBatch restore;
  bool putBackMenuKey = false;
  for (const std::uint8_t vk : putBack) {
    AddKey(restore, vk, ExtendedFlag(vk));
    putBackMenuKey = putBackMenuKey || OpensAMenu(vk);
  }
  // The user lets go of an Alt put back without pressing another key after it.
  if (putBackMenuKey)
    AddUnassignedTap(restore);
  if (!restore.empty())
    putBack.resize(std::min(SendBatch(restore), putBack.size()));
  // A key let go while it was being put back may have gone up before it went down again: it is
  // released once more (a second key up where it was up already changes nothing). When the
  // watch stops telling meanwhile, every key put back is released: no key stays down that the
  // user may have let go.
  if (!putBack.empty()) {
    followed = OwnKeysPassed(watching);
    KeyBatch again;
    for (const std::uint8_t vk : putBack) {
      if (!followed || !desktop_.IsHeldByUser(vk))
        AddKey(again, vk, kKeyEventKeyUp | ExtendedFlag(vk));
    }
    if (!again.empty()) {
      SendBatch(again);
      OwnKeysPassed(watching);
    }
  }
  // The keys were followed until they passed the input queue (or the bound ran out): a hotkey
  // released for them can be registered again.
  ownKeysFollowed_ = watching;
}

void TextInsertion::AddUnassignedTap(KeyBatch& keys) {
  AddKey(keys, kVkUnassigned, 0);
  AddKey(keys, kVkUnassigned, kKeyEventKeyUp);
}

void TextInsertion::AddReleases(KeyBatch& keys, const std::vector<std::uint8_t>& vks) {
  // A lone Alt or Windows key released opens the menu bar or the Start menu: another key is
  // tapped first.
  if (std::any_of(vks.begin(), vks.end(), OpensAMenu))
    AddUnassignedTap(keys);
  for (const std::uint8_t vk : vks)
    AddKey(keys, vk, kKeyEventKeyUp | ExtendedFlag(vk));
}

bool TextInsertion::HoldsSpoilingModifier(const PasteCombination* paste) {
  for (const std::uint8_t vk : kSidedModifiers) {
    if (!(paste && IsPasteModifier(*paste, vk)) && desktop_.IsHeldByUser(vk))
      return true;
  }
  return false;
}

void TextInsertion::WaitForModifierRelease(const PasteCombination* paste) {
  // The user usually lets go of the hotkey within a moment; a paste made then needs no keys
  // released and put back. The paste's own modifier held does no harm and is not waited for.
  const std::uint64_t start = desktop_.NowMs();
  while (HoldsSpoilingModifier(paste)) {
    if (desktop_.NowMs() - start >= kModifierReleaseWaitMs)
      return;  // still held: released around the paste keys instead
    desktop_.SleepMs(kModifierPollMs);
  }
}

void TextInsertion::AddKey(KeyBatch& keys, std::uint16_t vk, std::uint32_t flags) {
  const std::uint32_t scan = desktop_.MapVirtualKey(vk);
  keys.push_back(
      {static_cast<std::uint8_t>(vk & 0xFF), static_cast<std::uint8_t>(scan & 0xFF), flags});
}

void TextInsertion::AddKeyWithModifiers(KeyBatch& keys, std::uint16_t key, ShiftState shift,
                                        bool extendedKey) {
  for (const auto& [element, vk] : kModifierKeys) {
    if (shift & element)
      AddKey(keys, vk, 0);
  }
  const std::uint32_t extended = extendedKey ? kKeyEventExtendedKey : 0;
  AddKey(keys, key, extended);
  AddKey(keys, key, kKeyEventKeyUp | extended);
  for (auto it = kModifierKeys.rbegin(); it != kModifierKeys.rend(); ++it) {
    if (shift & it->first)
      AddKey(keys, it->second, kKeyEventKeyUp);
  }
}

void TextInsertion::PressKeyWithModifiers(std::uint16_t key, ShiftState shift, bool extendedKey) {
  KeyBatch keys;
  AddKeyWithModifiers(keys, key, shift, extendedKey);
  SendBatch(keys);
}

std::size_t TextInsertion::SendBatch(const KeyBatch& keys) {
  const std::size_t sent = std::min(desktop_.SendKeys(keys), keys.size());
  ownKeysSent_ += static_cast<std::uint32_t>(sent);
  if (sent == keys.size())
    return sent;
  keysRefused_ = true;
  // The system takes a batch first to last. A key that went down in the part taken but whose
  // release in the same batch did not go in would stay down for the system (a Ctrl stuck down
  // turns the user's typing into shortcuts): those releases are tried once more on their own.
  KeyBatch stuck;
  for (std::size_t i = sent; i < keys.size(); ++i) {
    const KeyInput& up = keys[i];
    if (!(up.flags & kKeyEventKeyUp))
      continue;
    // A Unicode event is told by its unit, since it has no virtual key.
    const auto same = [&](const KeyInput& k) {
      return k.vk == up.vk && (up.vk != 0 || k.scan == up.scan);
    };
    bool down = false;
    for (std::size_t j = 0; j < sent; ++j) {
      if (same(keys[j]))
        down = !(keys[j].flags & kKeyEventKeyUp);
    }
    if (down && std::find_if(stuck.begin(), stuck.end(), same) == stuck.end())
      stuck.push_back(up);
  }
  if (!stuck.empty())
    ownKeysSent_ += static_cast<std::uint32_t>(std::min(desktop_.SendKeys(stuck), stuck.size()));
  return sent;
}

}  // namespace quilvex
