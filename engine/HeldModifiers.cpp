#include "engine/HeldModifiers.h"

#include <algorithm>
#include <utility>

namespace quilvex {

namespace {

bool OpensAMenu(std::uint8_t vk) {
  return vk == kVkLMenu || vk == kVkRMenu || vk == kVkLWin || vk == kVkRWin;
}

bool Contains(const std::vector<std::uint8_t>& keys, std::uint8_t vk) {
  return std::find(keys.begin(), keys.end(), vk) != keys.end();
}

}  // namespace

std::uint32_t ExtendedKeyFlag(std::uint8_t vk) {
  return vk == kVkRControl || vk == kVkRMenu || vk == kVkLWin || vk == kVkRWin
             ? kKeyEventExtendedKey
             : 0;
}

HeldModifiers::~HeldModifiers() {
  if (started_) {
    keyboard_.StopKeyWatch();
    watch_.active = false;
  }
}

void HeldModifiers::WaitForRelease(std::span<const std::uint8_t> spared) {
  // The user usually lets go of the hotkey within a moment; keys sent then need no keys released
  // and put back. Still held at the bound, they are released at the head of the batch instead.
  sparedAtWait_.assign(spared.begin(), spared.end());
  releasedAtWait_ = WaitUntil(clock_, kModifierReleaseWaitMs, kModifierPollMs, [&] {
    for (const std::uint8_t vk : kSidedModifiers) {
      if (std::find(spared.begin(), spared.end(), vk) == spared.end() && keyboard_.IsHeldByUser(vk))
        return false;
    }
    return true;
  });
}

bool HeldModifiers::Follow(bool ownKeysGuarded, bool rightAfterTheWait) {
  // A plain press costs no hook. The keys the wait has just seen let go are not asked again.
  heldAtFollow_.clear();
  for (const std::uint8_t vk : kSidedModifiers) {
    const bool seenUp = rightAfterTheWait && releasedAtWait_ && !Contains(sparedAtWait_, vk);
    if (!seenUp && keyboard_.IsHeldByUser(vk))
      heldAtFollow_.push_back(vk);
  }
  releasedAtWait_ = false;
  followRead_ = true;
  // The spared modifier held alone is neither released nor put back: nothing to follow.
  const bool anyHeld = std::any_of(heldAtFollow_.begin(), heldAtFollow_.end(),
                                   [&](std::uint8_t vk) { return !Contains(sparedAtWait_, vk); });
  const bool inherited = watch_.active;
  started_ = !inherited && (anyHeld || ownKeysGuarded) && keyboard_.StartKeyWatch();
  if (started_) {
    watch_.active = true;
    watch_.ownKeysSent = 0;
  }
  watching_ = inherited || started_;
  return watching_;
}

std::vector<std::uint8_t> HeldModifiers::HeldNow() {
  if (std::exchange(followRead_, false) && !watching_)
    return heldAtFollow_;
  std::vector<std::uint8_t> held;
  for (const std::uint8_t vk : kSidedModifiers) {
    if (keyboard_.IsHeldByUser(vk) && !Contains(released_, vk))
      held.push_back(vk);
  }
  return held;
}

void HeldModifiers::AddUnassignedTap(KeyBatch& keys) {
  AddKey(keys, kVkUnassigned, 0);
  AddKey(keys, kVkUnassigned, kKeyEventKeyUp);
}

KeyBatch HeldModifiers::StartBatch(std::vector<std::uint8_t> release) {
  KeyBatch keys;
  // A lone Alt or Windows key released opens the menu bar or the Start menu: another key is
  // tapped first.
  if (std::any_of(release.begin(), release.end(), OpensAMenu))
    AddUnassignedTap(keys);
  releaseStart_ = keys.size();
  for (const std::uint8_t vk : release)
    AddKey(keys, vk, kKeyEventKeyUp | ExtendedKeyFlag(vk));
  releasing_ = std::move(release);
  return keys;
}

void HeldModifiers::AddKey(KeyBatch& keys, std::uint16_t vk, std::uint32_t flags) {
  const std::uint32_t scan = keyboard_.MapVirtualKey(vk);
  keys.push_back(
      {static_cast<std::uint8_t>(vk & 0xFF), static_cast<std::uint8_t>(scan & 0xFF), flags});
}

bool HeldModifiers::Send(const KeyBatch& keys) {
  const std::size_t sent = SendCounted(keys);
  // Only keys whose release went in are up now and may need putting back.
  const std::size_t releaseEnd = releaseStart_ + releasing_.size();
  releasing_.resize(std::clamp(sent, releaseStart_, releaseEnd) - releaseStart_);
  released_.insert(released_.end(), releasing_.begin(), releasing_.end());
  releasing_.clear();
  releaseStart_ = 0;
  return sent == keys.size();
}

std::size_t HeldModifiers::SendCounted(const KeyBatch& keys) {
  const std::size_t sent = std::min(keyboard_.SendKeys(keys), keys.size());
  watch_.ownKeysSent += static_cast<std::uint32_t>(sent);
  if (sent == keys.size())
    return sent;
  refused_ = true;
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
    watch_.ownKeysSent +=
        static_cast<std::uint32_t>(std::min(keyboard_.SendKeys(stuck), stuck.size()));
  return sent;
}

bool HeldModifiers::OwnKeysPassed() {
  if (!watching_)
    return false;
  return WaitUntil(clock_, kOwnKeysPassWaitMs, 1,
                   [&] { return keyboard_.OwnKeysSeen() >= watch_.ownKeysSent; });
}

bool HeldModifiers::PutBack() {
  // Once the keys have passed, every key the user let go of before them has been seen as well.
  // When they are not seen in time, the watch no longer tells what the user holds (the system
  // drops a keyboard hook that it finds too slow, without a word): nothing is put back, since a
  // key put back that the user has let go stays down for the system (Alt or Windows turning the
  // next letters into shortcuts), while a key not put back costs only its auto-repeat.
  bool followed = OwnKeysPassed();
  std::vector<std::uint8_t> putBack;
  if (followed) {
    // Keys the user still holds go down again, so that the system's key state matches the
    // keyboard and the held combination's auto-repeat still reaches the hotkey; keys let go
    // meanwhile stay up. They go in the order of kSidedModifiers.
    for (const std::uint8_t vk : kSidedModifiers) {
      if (Contains(released_, vk) && keyboard_.IsHeldByUser(vk))
        putBack.push_back(vk);
    }
  }
  KeyBatch restore;
  bool putBackMenuKey = false;
  for (const std::uint8_t vk : putBack) {
    AddKey(restore, vk, ExtendedKeyFlag(vk));
    putBackMenuKey = putBackMenuKey || OpensAMenu(vk);
  }
  // The user lets go of an Alt put back without pressing another key after it.
  if (putBackMenuKey)
    AddUnassignedTap(restore);
  if (!restore.empty())
    putBack.resize(std::min(SendCounted(restore), putBack.size()));
  // A key let go while it was being put back may have gone up before it went down again: it is
  // released once more (a second key up where it was up already changes nothing). When the
  // watch stops telling meanwhile, every key put back is released: no key stays down that the
  // user may have let go.
  if (!putBack.empty()) {
    followed = OwnKeysPassed();
    KeyBatch again;
    for (const std::uint8_t vk : putBack) {
      if (!followed || !keyboard_.IsHeldByUser(vk))
        AddKey(again, vk, kKeyEventKeyUp | ExtendedKeyFlag(vk));
    }
    if (!again.empty()) {
      SendCounted(again);
      OwnKeysPassed();
    }
  }
  released_.clear();
  // The keys were followed until they passed the input queue (or the bound ran out).
  return watching_;
}

}  // namespace quilvex
