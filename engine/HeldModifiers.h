#pragma once
// The modifier keys the user still holds from the hotkey, around the keys a press sends (the
// paste keys and the typed keys alike). A key of the user's Alt, Ctrl, Shift or Windows key down
// with them would turn them into another combination: the user is given a moment to let go; what
// is still held then is released at the head of each batch, in the batch, so that no key of the
// user comes between the release and the keys; and what the user still holds once the keys have
// passed is put back, so the system's key state is the keyboard's again. While keys go out the
// keyboard is followed (where there is something to follow), which tells what the user holds and
// when this program's own keys have passed the system's input queue.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Ports.h"

namespace quilvex {

// The longest wait for the user to let go of the modifiers still held from the hotkey before the
// keys go out (a Ctrl+V made while Alt is down pastes nothing), and how often it looks.
inline constexpr std::uint32_t kModifierReleaseWaitMs = 1000;
inline constexpr std::uint32_t kModifierPollMs = 10;

// The longest wait for this program's own synthesized keys to pass the system's input queue
// before what depends on them goes on (a key put back, the next batch, a hotkey of the same
// combination registered again). They pass in well under a millisecond on an idle system; a slow
// low-level keyboard hook of another program (a key remapper, a remote-desktop client) holds
// every key up to its time limit, and half a second outlasts such a hook without keeping the user
// waiting for long.
inline constexpr std::uint32_t kOwnKeysPassWaitMs = 500;

using KeyBatch = std::vector<KeyInput>;

// The flag of a modifier key that is an extended key: the right-hand Ctrl and Alt and both
// Windows keys.
std::uint32_t ExtendedKeyFlag(std::uint8_t vk);

// The keyboard watch as it outlives one batch of keys: whether the keyboard is followed now (by
// this press or one around it: a nested press goes on with the watch it finds and never starts or
// stops one), and how many of this program's keys went out since the watch started.
struct KeyWatchState {
  bool active = false;
  std::uint32_t ownKeysSent = 0;
};

// One press's keys, from the wait for the user's modifiers to the keys put back.
class HeldModifiers {
 public:
  HeldModifiers(IKeyboardInput& keyboard, IClock& clock, KeyWatchState& watch)
      : keyboard_(keyboard), clock_(clock), watch_(watch) {}
  // Stops the watch this object started.
  ~HeldModifiers();
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;

  // Waits at most kModifierReleaseWaitMs for the user to let go of every modifier but `spared`
  // (the paste's own modifier, which does no harm held).
  void WaitForRelease(std::span<const std::uint8_t> spared);

  // Starts following the keyboard when there is something to follow (a modifier held that is not
  // the spared one, or a hotkey of this program released for the keys, `ownKeysGuarded`), or goes
  // on with the watch of a press around this one. Whether the keyboard is followed.
  // `rightAfterTheWait`: nothing but a glance at the window in front came between the wait and
  // now, so the keys the wait saw let go are not asked again.
  bool Follow(bool ownKeysGuarded, bool rightAfterTheWait);

  // The modifiers the user holds now, in kSidedModifiers order, but those released already.
  std::vector<std::uint8_t> HeldNow();

  // A batch that begins with the release of `release` (a tap of the unassigned key first where
  // one of them, released alone, would open the menu bar or the Start menu).
  KeyBatch StartBatch(std::vector<std::uint8_t> release);
  // Adds one key event, with the key's scan code.
  void AddKey(KeyBatch& keys, std::uint16_t vk, std::uint32_t flags);
  // Sends `keys` as one batch; the releases its StartBatch put at its head count as released
  // where they went in. A key that went down in the part the system took and whose release did
  // not go in is released once more on its own. True when the whole batch went in.
  bool Send(const KeyBatch& keys);

  // Whether the keys sent so far have passed the input queue, waiting at most kOwnKeysPassWaitMs;
  // false at once when the keyboard is not followed.
  bool OwnKeysPassed();

  // Puts back those of the released modifiers that the user still holds, once the keys have
  // passed. True when the keys were followed until they passed the input queue.
  bool PutBack();

  // Whether the system did not take all the keys of a batch.
  bool Refused() const { return refused_; }

 private:
  void AddUnassignedTap(KeyBatch& keys);
  // Sends a batch and counts what went in; returns how many did.
  std::size_t SendCounted(const KeyBatch& keys);

  IKeyboardInput& keyboard_;
  IClock& clock_;
  KeyWatchState& watch_;
  bool started_ = false;   // this object started the watch
  bool watching_ = false;  // the keyboard is followed (by this object's watch or one around it)
  bool refused_ = false;
  // The wait found every modifier but the spared ones let go, the moment before Follow reads them.
  bool releasedAtWait_ = false;
  std::vector<std::uint8_t> sparedAtWait_;
  // What Follow read of the user's modifiers, for the batch that comes right after it when no
  // watch runs (the watch's own picture costs nothing to read; the system's key state does).
  std::vector<std::uint8_t> heldAtFollow_;
  bool followRead_ = false;
  // The user's modifiers released so far, and those at the head of the batch being built.
  std::vector<std::uint8_t> released_;
  std::vector<std::uint8_t> releasing_;
  std::size_t releaseStart_ = 0;
};

}  // namespace quilvex
