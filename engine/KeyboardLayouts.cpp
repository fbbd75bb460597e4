#include "engine/KeyboardLayouts.h"

#include <algorithm>

namespace quilvex {

namespace {

// Something a user types: no control character (a layout without AltGr may answer Ctrl+Alt+key
// with the control code of Ctrl+key).
bool Printable(const std::u16string& typed) {
  if (typed.empty())
    return false;
  for (char16_t c : typed) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
      return false;
  }
  return true;
}

}  // namespace

bool AltGrCheck::ReadLayouts() {
  std::vector<KeyboardLayoutId> now = layouts_.Installed();
  if (now == installed_)
    return false;
  installed_ = std::move(now);
  names_.assign(installed_.size(), std::nullopt);
  return true;
}

std::optional<TakenCharacter> AltGrCheck::Taken(ShortCut code) {
  const KeyAndShift key = ShortCutToKey(code);
  if ((key.shift & (kCtrl | kAlt)) != (kCtrl | kAlt) || key.key == 0 || key.key > 0xFF)
    return std::nullopt;
  const auto vk = static_cast<std::uint8_t>(key.key);
  for (std::size_t i = 0; i < installed_.size(); ++i) {
    std::u16string typed;
    const int count = layouts_.ToUnicode(installed_[i], vk, key.shift, typed);
    if (count < 0) {
      // A dead key waits in the keyboard state for the next key, which would then type it in
      // whatever program the user types next (where the system did not leave the state alone as
      // asked). Pressed a second time, it types itself and the state is empty again.
      std::u16string again;
      layouts_.ToUnicode(installed_[i], vk, key.shift, again);
      typed = typed.substr(0, 1);
    } else {
      typed.resize(std::min(static_cast<std::size_t>(count), typed.size()));
    }
    if (!Printable(typed))
      continue;
    if (!names_[i])
      names_[i] = layouts_.Name(installed_[i]);
    return TakenCharacter{typed, *names_[i]};
  }
  return std::nullopt;
}

}  // namespace quilvex
