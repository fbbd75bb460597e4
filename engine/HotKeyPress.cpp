#include "engine/HotKeyPress.h"

#include <functional>

namespace quilvex {

namespace {

// The registrations that the keys of `traits` could make, for a target pinned as `pin`.
std::function<bool(const HotKeyCombo&)> SetOffBy(const MethodTraits& traits,
                                                 const PressTarget& pin) {
  switch (traits.setsOff) {
    case KeysSetOff::kNone:
      return nullptr;
    case KeysSetOff::kPasteKeys: {
      // The paste keys, and the paste keys with a modifier the user may still hold.
      const PasteCombination& paste = PasteKeysFor(pin);
      const std::uint32_t modifier = paste.modifier == kCtrl ? kModControl : kModShift;
      return [key = paste.key, modifier](const HotKeyCombo& combo) {
        return combo.key == key && (combo.modifiers & modifier) != 0;
      };
    }
    case KeysSetOff::kTypedKeys:
      // Which keys a text takes depends on the layout of the window in front; what a keystroke
      // can hold is fixed: Shift, AltGr (sent as Ctrl+Alt), both, or neither, with any key.
      return [](const HotKeyCombo& combo) {
        const std::uint32_t ctrlAlt = combo.modifiers & (kModControl | kModAlt);
        return ctrlAlt == 0 || ctrlAlt == (kModControl | kModAlt);
      };
  }
  return nullptr;
}

}  // namespace

std::optional<PressRequest> HotKeyPressRequest(const HotKeyTable& hotKeys, PressRunner& runner,
                                               const Settings& settings, std::uint64_t id,
                                               std::uint32_t waitedMs) {
  const std::optional<int> slot = hotKeys.SlotForId(id);
  if (!slot)
    return std::nullopt;
  PressRequest request;
  request.slot = *slot;
  // The window the user pressed the hotkey in: the text goes there or nowhere.
  request.pin = runner.Pin(waitedMs);
  // A copy: the settings may change while the press waits for the target (method 0 lets
  // messages through between characters).
  request.text = settings.Slot(*slot).text;
  request.method = settings.method;
  request.options = PressOptionsFrom(settings);
  return request;
}

std::optional<PressOutcome> PressHotKey(HotKeyTable& hotKeys, PressRunner& runner,
                                        const Settings& settings, std::uint64_t id,
                                        std::uint32_t waitedMs) {
  std::optional<PressRequest> request = HotKeyPressRequest(hotKeys, runner, settings, id, waitedMs);
  if (!request)
    return std::nullopt;
  // The synthesized keys must reach the program in front, not a hotkey of ours: a slot bound
  // to them would take the keys, insert again, and so on without end.
  const std::optional<MethodTraits> traits = TraitsOf(request->method);
  const std::function<bool(const HotKeyCombo&)> setOff =
      traits ? SetOffBy(*traits, *request->pin) : nullptr;
  const HotKeySuspension suspension(hotKeys, settings, setOff);
  request->ownHotKeysReleased = !suspension.Empty();
  return runner.Run(*request);
}

}  // namespace quilvex
