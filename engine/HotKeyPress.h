#pragma once
// A hotkey pressed: the slot that registered its identifier, a press of the slot's text by the
// settings' method and options, pinned to the window in front, and the program's own hotkeys
// that the press's keys could set off released while it runs.

#include <cstdint>
#include <optional>

#include "engine/HotKeys.h"
#include "engine/Press.h"
#include "engine/Settings.h"

namespace quilvex {

// The press of the slot whose live registration carries `id`, pinned to the window in front
// (`waitedMs`: how long the hotkey message waited in the queue); none for an identifier of no
// live registration, which does nothing. Clipboard errors pass through.
std::optional<PressRequest> HotKeyPressRequest(const HotKeyTable& hotKeys, PressRunner& runner,
                                               const Settings& settings, std::uint64_t id,
                                               std::uint32_t waitedMs);

// Runs the press of `id` (see HotKeyPressRequest). With a method that sends keys, the slots
// whose combination those keys could make (the paste keys, with or without other modifiers, or
// any key that typing may press) are released while the keys go out and registered again once
// the system has seen them, so the program's own keys never set off its own hotkeys.
std::optional<PressOutcome> PressHotKey(HotKeyTable& hotKeys, PressRunner& runner,
                                        const Settings& settings, std::uint64_t id,
                                        std::uint32_t waitedMs = 0);

}  // namespace quilvex
