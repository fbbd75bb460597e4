#pragma once
// The press path: a hotkey's press taken from the main window to the delivery of its snippet, one
// press at a time. While a press runs (it waits for the user's keys, or lets messages through
// between characters), what the user does with the tray icon, its menu and the settings window
// waits for it (PressGate). A press that fails shows its error once; a press whose text the
// program in front could not take is told by the tray's balloon.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/HotKeys.h"
#include "engine/PressGate.h"
#include "engine/Press.h"
#include "i18n/LanguageManager.h"
#include "settings/SettingsStore.h"

namespace quilvex {

class PressPath {
 public:
  struct Parts {
    HotKeyTable& hotKeys;
    PressRunner& runner;
    SettingsStore& store;  // the slots' texts and the method, as they are at the press
    LanguageManager& lang;
    // A warning balloon of the tray icon, with its title and text.
    std::function<void(const std::u16string& title, const std::u16string& text)> showWarning;
  };

  explicit PressPath(Parts parts);
  ~PressPath();
  PressPath(const PressPath&) = delete;
  PressPath& operator=(const PressPath&) = delete;

  // The hotkey `id` was pressed; its message waited `waitedMs` in the queue.
  void HotKeyPressed(std::uint64_t id, std::uint32_t waitedMs);

  // While a press runs (or its error is shown), `action` is kept to run right after it, in the
  // order the actions came, and true is returned; otherwise false, and the caller acts now. An
  // action must not throw.
  bool WaitForPress(std::function<void()> action);

  // Whether a press runs now (or its error is shown).
  bool Running() const { return gate_.Busy(); }

 private:
  void Deliver(std::uint64_t id, std::uint32_t waitedMs);
  void Tell(std::u16string_view title, std::u16string_view text);

  Parts parts_;
  PressGate gate_;
};

}  // namespace quilvex
