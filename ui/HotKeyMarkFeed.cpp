#include "ui/HotKeyMarkFeed.h"

namespace quilvex {

void HotKeyMarkFeed::RowsShown() {
  rowsShown_ = true;
  FollowKeyboardLayouts(true);
}

// Until the rows are shown no layout has been read, and no combination takes a character.
void HotKeyMarkFeed::Registered(const Settings& settings) {
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const ShortCut code = settings.Slot(slot).hotKey;
    rows_[static_cast<std::size_t>(slot)] = {hotKeys_.Outcome(slot), code, altGr_.Taken(code)};
  }
}

// Each check may register a combination for a moment: not done for rows nobody sees.
bool HotKeyMarkFeed::Check(const Settings& settings) {
  if (!rowsShown_)
    return false;
  SlotCodes codes{};
  for (int slot = 1; slot <= kSlotCount; ++slot)
    codes[static_cast<std::size_t>(slot)] = settings.Slot(slot).hotKey;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const ShortCut code = codes[static_cast<std::size_t>(slot)];
    rows_[static_cast<std::size_t>(slot)] = {hotKeys_.CheckHotKey(codes, slot), code,
                                             altGr_.Taken(code)};
  }
  return true;
}

bool HotKeyMarkFeed::FollowKeyboardLayouts(bool always) {
  if (!rowsShown_)
    return false;
  if (!altGr_.ReadLayouts() && !always)
    return false;
  for (std::size_t slot = 1; slot < rows_.size(); ++slot)
    rows_[slot].taken = altGr_.Taken(rows_[slot].code);
  return true;
}

}  // namespace quilvex
