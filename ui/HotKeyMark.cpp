#include "ui/HotKeyMark.h"

#include <algorithm>

#include "base/DpiScale.h"
#include "i18n/TextFormat.h"

namespace quilvex {

HotKeyMark HotKeyMarkFor(const SlotOutcome& outcome, ShortCut code, const HotKeyMarkTexts& texts,
                         const std::optional<TakenCharacter>& taken) {
  switch (outcome.outcome) {
    case HotKeyOutcome::kTaken:
      // No other program holds what Windows keeps for itself.
      return {HotKeyMarkKind::kWarning, ReservedByWindows(code) ? texts.reserved : texts.busy};
    case HotKeyOutcome::kDuplicate:
      return {HotKeyMarkKind::kWarning, FormatIntegers(texts.same, {outcome.sameAsSlot})};
    case HotKeyOutcome::kRegistered:
      if (TakesKeyFromEveryProgram(code))
        return {HotKeyMarkKind::kNote, texts.bare};
      if (taken)
        return {HotKeyMarkKind::kNote,
                FormatTexts(texts.altGr, {taken->character, taken->layoutName})};
      return {};
    case HotKeyOutcome::kNone:
    default:
      return {};
  }
}

layout::Rect HotKeyMarkRect(int dpi) {
  // The row's design leaves 13 pixels between the hotkey box and the frame's right side, at 96
  // dots per inch; the group box draws its etched edge in the last two of them at any density.
  constexpr int kFrameEdge = 2;
  const layout::Rect box = layout::RowHotKey(dpi);
  const int frameWidth = layout::RowFrame(1, dpi).width;
  const int left = box.Right() + 1;
  const int room = frameWidth - kFrameEdge - left;
  const int size = std::max(0, std::min({room, ScaleForDpi(16, dpi), box.height}));
  return {left, box.top + (box.height - size) / 2, size, size};
}

}  // namespace quilvex
