#pragma once
// A recording desktop: one fake of every port a press asks the system through (the clipboard, the
// window in front, the keyboard, the clock), and the user's keyboard layouts beside them. Every
// call a press makes becomes one line of one log, in order, so a test states the exact sequence
// it expects.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ports.h"
#include "engine/Press.h"
#include "tests/support/FakeKeyboardLayouts.h"
#include "base/Error.h"
#include "base/Unicode.h"

namespace quilvex::test {

class FakeDesktop : public ISnippetClipboard,
                    public IForegroundTarget,
                    public IKeyboardInput,
                    public IClock {
 public:
  // The ports a press runs on, all of them this one object.
  DesktopPorts Ports() { return {*this, *this, *this, *this}; }

  std::vector<std::string> log;
  // The lines of the log that sent keys, one per batch.
  std::vector<std::string> KeyBatches() const {
    std::vector<std::string> batches;
    for (const std::string& line : log) {
      if (line.rfind("Keys", 0) == 0)
        batches.push_back(line);
    }
    return batches;
  }
  std::u16string clipboard = u"(earlier)";
  WindowHandle focus = 0x500;
  // Messages to these windows time out; the count limits how many are answered first.
  std::set<WindowHandle> unresponsive;
  int answeredBeforeHang = 0;
  // Thrown by SetClipboardText when set.
  std::u16string clipboardError;
  // Run inside ProcessMessages (a message waiting in the queue, such as a further hotkey).
  std::function<void()> onProcessMessages;
  // Keys the user holds (the sided virtual keys), and the time at which the user lets them go.
  std::set<std::uint8_t> held;
  std::uint64_t releaseAtMs = 0;
  std::uint64_t now = 0;
  // Whether the key watch works, and whether it sees this program's keys pass (a hook of
  // another program may hold them up for longer than the wait).
  bool watchWorks = true;
  bool ownKeysPass = true;
  bool watching = false;
  std::uint32_t ownSeen = 0;

  // The system's view of the keyboard, as the target sees it: the keys down, the Ctrl+V
  // presses by the modifiers down with them ("Ctrl" alone is a clean paste), and how often a
  // lone Alt or Windows key was released (which opens the menu bar or the Start menu).
  std::set<std::uint8_t> systemDown;
  std::vector<std::string> vPresses;
  int menusOpened = 0;
  // Every key other than a modifier (and the unassigned key) that went down, with the modifiers
  // down with it: "Shift+41", "Alt/Win+Ctrl+41", "U+00E9" for a Unicode event.
  std::vector<std::string> keyPresses;

  // The window in front (a top-level window), its process and its class; the pin compares them.
  WindowHandle foreground = 0x400;
  std::uint32_t foregroundProcess = 0x77;
  std::u16string foregroundClass = u"Notepad";
  // Run inside SleepMs (a message sent to the program while it waits, such as a tray click).
  std::function<void()> onSleep;
  // A watch that stops reporting as soon as it is started (the system dropped the hook): it sees
  // none of the program's keys, and it goes on telling the picture of the keyboard it had then.
  bool watchStopsReporting = false;
  std::set<std::uint8_t> watchPicture;

  // The process in front, this program's integrity level, and what the sends answer.
  TargetProcess target{0x77, 1000, 0x2000};
  std::optional<std::uint32_t> own = 0x2000;
  SendOutcome sendOutcome = SendOutcome::kHandled;

  // The user holds `keys` until `releaseAt`; the system sees them down.
  void Hold(std::set<std::uint8_t> keys, std::uint64_t releaseAt) {
    held = std::move(keys);
    releaseAtMs = releaseAt;
    systemDown = held;
    // The hotkey's own key went to the hotkey, not to the target: for the target an Alt or
    // Windows key held is still alone, unless Ctrl is down with it.
    for (const std::uint8_t k : held)
      armed_[k] = IsMenuKey(k) && !CtrlDown();
  }

  void SetClipboardText(const std::u16string& text, ClipboardHistory history,
                        ClipboardRendering rendering) override {
    if (!clipboardError.empty()) {
      log.push_back("Clipboard failed");
      throw Error(clipboardError);
    }
    clipboard = text;
    clipboardHistory = history;
    clipboardRendering = rendering;
    snippetSequence = ++clipboardSequence;
    holdsSnippet = true;
    requestedBy.clear();
    log.push_back("Clipboard " + EncodeUtf8(text) +
                  (rendering == ClipboardRendering::kOnRequest ? " (on request)" : ""));
  }
  ClipboardHistory clipboardHistory = ClipboardHistory::kAllow;
  ClipboardRendering clipboardRendering = ClipboardRendering::kNow;

  // The clipboard as the system numbers its changes, and the snippet's number; the copy kept
  // for a restore.
  std::uint32_t clipboardSequence = 1;
  std::uint32_t snippetSequence = 0;
  bool holdsSnippet = false;
  std::optional<std::u16string> kept;
  // Programs that read the clipboard, each at its time: the process, and (for the process in
  // front) what it pasted. A text made on request tells who asked for it.
  struct ClipboardRead {
    std::uint64_t atMs;
    std::uint32_t process;
  };
  std::vector<ClipboardRead> reads;
  std::set<std::uint32_t> requestedBy;
  std::vector<std::u16string> pasted;
  // Another program copies this text at this time (none: never).
  std::optional<std::pair<std::uint64_t, std::u16string>> copyAt;
  // When the clipboard went back, and the clearing planned.
  std::optional<std::uint64_t> restoredAtMs;
  std::uint32_t clearSeconds = 0;

  bool KeepClipboard() override {
    TakeClipboardEvents();
    log.push_back("Keep");
    if (SnippetOnClipboard())
      return kept.has_value();
    kept = clipboard;
    return true;
  }
  bool SnippetOnClipboard() override {
    return holdsSnippet && clipboardSequence == snippetSequence;
  }
  bool SnippetRequestedBy(std::uint32_t process) override {
    TakeClipboardEvents();
    return requestedBy.count(process) != 0;
  }
  bool RestoreClipboard() override {
    TakeClipboardEvents();
    const bool restore = SnippetOnClipboard() && kept;
    if (restore) {
      clipboard = *kept;
      ++clipboardSequence;
      holdsSnippet = false;
      restoredAtMs = now;
    }
    kept.reset();
    log.push_back(restore ? "Restore" : "Restore skipped");
    return restore;
  }
  void ClearClipboardAfter(std::uint32_t seconds) override {
    clearSeconds = seconds;
    if (seconds != 0)
      log.push_back("Clear after " + std::to_string(seconds));
  }
  // The reads and copies that are due by now, in time order.
  void TakeClipboardEvents() {
    std::stable_sort(
        reads.begin(), reads.end(),
        [](const ClipboardRead& a, const ClipboardRead& b) { return a.atMs < b.atMs; });
    while (!reads.empty() || copyAt) {
      const bool copyFirst = copyAt && (reads.empty() || copyAt->first <= reads.front().atMs);
      const std::uint64_t at = copyFirst ? copyAt->first : reads.front().atMs;
      if (at > now)
        return;
      if (copyFirst) {
        clipboard = copyAt->second;
        ++clipboardSequence;
        copyAt.reset();
        continue;
      }
      ReadClipboard(reads.front().process);
      reads.erase(reads.begin());
    }
  }
  void ReadClipboard(std::uint32_t process) {
    if (SnippetOnClipboard() && clipboardRendering == ClipboardRendering::kOnRequest)
      requestedBy.insert(process);
    if (process == foregroundProcess)
      pasted.push_back(clipboard);
  }
  // The process in front is `target`, whatever the window and id asked about.
  TargetProcess ProcessOf(WindowHandle, std::uint32_t) override { return target; }
  std::optional<std::uint32_t> OwnIntegrity() override { return own; }
  WindowHandle ForegroundWindow() override { return foreground; }
  std::uint32_t WindowProcess(WindowHandle window) override {
    return window == foreground ? foregroundProcess : 0;
  }
  std::u16string WindowClass(WindowHandle window) override {
    return window == foreground ? foregroundClass : u"";
  }
  WindowHandle FocusWindow() override {
    log.push_back("Focus");
    return focus;
  }
  SendOutcome SendChar(WindowHandle to, char16_t unit) override {
    return Sent(to, "Char " + Hex(unit));
  }
  SendOutcome SendSetText(WindowHandle to, const std::u16string& text) override {
    return Sent(to, "SetText " + EncodeUtf8(text));
  }
  // The target reads the clipboard while it handles WM_PASTE.
  SendOutcome SendPaste(WindowHandle to) override {
    const SendOutcome outcome = Sent(to, "Paste");
    if (outcome == SendOutcome::kHandled)
      ReadClipboard(foregroundProcess);
    return outcome;
  }
  void ProcessMessages() override {
    log.push_back("Process");
    if (onProcessMessages)
      onProcessMessages();
  }
  std::uint32_t MapVirtualKey(std::uint16_t vk) override {
    log.push_back("Map " + Hex(vk));
    return 0x100u + vk;  // a high byte that must not reach the key event
  }
  // Each batch becomes one log line, "Keys" and its events ("vk scan flags") in order; the keys
  // the system did not take are logged after a "|".
  std::size_t SendKeys(std::span<const KeyInput> keys) override {
    std::size_t take = keys.size();
    if (!keysTaken.empty()) {
      take = std::min(take, keysTaken.front());
      keysTaken.erase(keysTaken.begin());
    }
    std::string line = "Keys";
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const KeyInput& k = keys[i];
      line += (i == take ? " | "
               : i == 0  ? " "
                         : ", ") +
              Hex(k.vk) + " " + Hex(k.scan) + " " + std::to_string(k.flags);
      if (i < take) {
        if (!(k.flags & kKeyEventKeyUp))
          KeyPressed(k);
        SystemKey(k.vk, (k.flags & kKeyEventKeyUp) != 0);
        if (insideBatch)
          insideBatch(i);
      }
    }
    log.push_back(line);
    if (watching && ownKeysPass && !watchStopsReporting)
      ownSeen += static_cast<std::uint32_t>(take);
    if (afterSendKeys)
      afterSendKeys();
    return take;
  }
  // How many keys of each batch the system takes, batch by batch (fewer: a refusal); the batches
  // after the list are taken whole.
  std::vector<std::size_t> keysTaken;
  // Run after each batch: the user's own keys (UserKey) reach the input stream there.
  std::function<void()> afterSendKeys;
  // Run after each key of a batch that the system took, with its place in the batch: a system
  // that does not keep a batch whole lets the user's keys in there.
  std::function<void(std::size_t)> insideBatch;

  // A key event of the user in the system's input stream (a key pressed counts as held until
  // releaseAtMs).
  void UserKey(std::uint8_t vk, bool up) {
    if (up)
      held.erase(vk);
    else
      held.insert(vk);
    SystemKey(vk, up);
  }
  // The user's layouts (the first is the one of the window in front), and Caps Lock.
  FakeKeyboardLayouts layouts{InstalledUs()};
  bool capsLock = false;
  bool IsCapsLockOn() override { return capsLock; }

  bool IsKeyDown(std::uint8_t vk) override { return held.count(vk) != 0 && now < releaseAtMs; }
  bool StartKeyWatch() override {
    log.push_back("Watch");
    watching = watchWorks;
    watchPicture.clear();
    for (const std::uint8_t k : held) {
      if (IsKeyDown(k))
        watchPicture.insert(k);
    }
    return watching;
  }
  void StopKeyWatch() override {
    if (watching)
      log.push_back("Watch off");
    watching = false;
  }
  bool IsHeldByUser(std::uint8_t vk) override {
    if (watching && watchStopsReporting)
      return watchPicture.count(vk) != 0;
    return IsKeyDown(vk);
  }
  std::uint32_t OwnKeysSeen() override { return ownSeen; }
  std::uint64_t NowMs() override { return now; }
  void SleepMs(std::uint32_t ms) override {
    log.push_back("Sleep " + std::to_string(ms));
    const bool wasHeld = now < releaseAtMs;
    now += ms;
    TakeClipboardEvents();
    if (wasHeld && now >= releaseAtMs)
      LetGo();
    if (onSleep)
      onSleep();
  }

  // The user lets go of every key still held: what the system then shows is the keyboard.
  void LetGo() {
    for (const std::uint8_t k : held)
      SystemUp(k);
    held.clear();
  }

  // The log without the Sleep lines of a wait and the watch's start and end.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& l : log) {
      if (l.rfind("Sleep", 0) != 0 && l.rfind("Watch", 0) != 0)
        out.push_back(l);
    }
    return out;
  }

  static std::string Hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02X", v);
    return b;
  }

 private:
  static bool IsModifier(std::uint8_t k) {
    return k == kVkShift || k == kVkControl || k == kVkMenu ||
           std::find(kSidedModifiers.begin(), kSidedModifiers.end(), k) != kSidedModifiers.end();
  }
  void KeyPressed(const KeyInput& k) {
    if (k.flags & kKeyEventUnicode) {
      char b[16];
      std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(k.scan));
      keyPresses.push_back(b);
      return;
    }
    if (IsModifier(k.vk) || k.vk == kVkUnassigned)
      return;
    std::string with;
    for (const std::string& n : ModifierNames())
      with += n + "+";
    keyPresses.push_back(with + Hex(k.vk));
  }
  std::set<std::string> ModifierNames() const {
    std::set<std::string> names;
    for (const std::uint8_t m : systemDown) {
      if (IsModifier(m))
        names.insert(IsMenuKey(m)                           ? "Alt/Win"
                     : m == kVkLShift || m == kVkRShift     ? "Shift"
                     : m == kVkLControl || m == kVkRControl ? "Ctrl"
                                                            : Hex(m));
    }
    return names;
  }
  void SystemKey(std::uint8_t vk, bool up) {
    // The generic keys stand for the left ones.
    const std::uint8_t key = vk == kVkControl ? kVkLControl
                             : vk == kVkShift ? kVkLShift
                             : vk == kVkMenu  ? kVkLMenu
                                              : vk;
    if (up)
      SystemUp(key);
    else
      SystemDown(key);
  }
  bool CtrlDown() const { return systemDown.count(kVkLControl) || systemDown.count(kVkRControl); }
  static bool IsMenuKey(std::uint8_t k) {
    return k == kVkLMenu || k == kVkRMenu || k == kVkLWin || k == kVkRWin;
  }
  void SystemDown(std::uint8_t k) {
    if (k == kVkV) {
      std::set<std::string> names;
      for (const std::uint8_t m : systemDown)
        names.insert(IsMenuKey(m)                           ? "Alt/Win"
                     : m == kVkLShift || m == kVkRShift     ? "Shift"
                     : m == kVkLControl || m == kVkRControl ? "Ctrl"
                                                            : Hex(m));
      std::string with;
      for (const std::string& n : names)
        with += (with.empty() ? "" : "+") + n;
      vPresses.push_back(with);
    }
    // Any other key pressed after an Alt or Windows key keeps its release from opening a menu.
    for (auto& [key, armed] : armed_)
      armed = armed && key == k;
    if (IsMenuKey(k) && !systemDown.count(k))
      armed_[k] = !CtrlDown();  // with Ctrl, Alt makes no system key and opens no menu
    systemDown.insert(k);
  }
  void SystemUp(std::uint8_t k) {
    if (systemDown.erase(k) && IsMenuKey(k) && armed_[k])
      ++menusOpened;
    armed_[k] = false;
  }
  SendOutcome Sent(WindowHandle to, std::string line) {
    const std::string arrow = " -> " + Hex(static_cast<unsigned>(to));
    if (unresponsive.count(to)) {
      if (answeredBeforeHang > 0) {
        --answeredBeforeHang;
      } else {
        log.push_back(line + arrow + " (timed out)");
        return SendOutcome::kNoAnswer;
      }
    }
    if (sendOutcome == SendOutcome::kRefused) {
      log.push_back(line + arrow + " (refused)");
      return SendOutcome::kRefused;
    }
    log.push_back(line + arrow);
    return SendOutcome::kHandled;
  }
  std::map<std::uint8_t, bool> armed_;
};

// A press of `text` by `method`, with the options and the pin a test gives (pinned when it runs
// without one).
inline PressRequest Request(std::u16string text, InsertionMethod method, PressOptions options = {},
                            std::optional<PressTarget> pin = std::nullopt) {
  PressRequest request;
  request.text = std::move(text);
  request.method = method;
  request.options = options;
  request.pin = pin;
  return request;
}

}  // namespace quilvex::test
