#pragma once
// The marks of the slot rows: per row a small sign right of the hotkey box, shown while the
// row's hotkey does not work (a warning) or works by taking a plain key from every program (a
// milder note), hidden otherwise. The reason is the sign's window text, its tooltip and the
// hotkey box's accessible description, so a screen reader on the box reads it. The rows tell the
// marks what became of their combinations; the marks keep that, so a language change relabels them
// and a row made later shows what it was told.

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "engine/HotKeys.h"
#include "engine/Slots.h"
#include "ui/SettingsLayout.h"
#include "ui/HotKeyMark.h"
#include "win32/Handles.h"

namespace quilvex {

class HotKeyMarks {
 public:
  HotKeyMarks() = default;
  ~HotKeyMarks();
  HotKeyMarks(const HotKeyMarks&) = delete;
  HotKeyMarks& operator=(const HotKeyMarks&) = delete;

  // The texts in the current language; the marks shown take them at once.
  void SetTexts(const HotKeyMarkTexts& texts);

  // Gives a slot's row its mark in its frame, at `rect` (frame coordinates) for the density
  // `dpi`, showing what the row was last told. The mark's control is made the first time the row
  // has something to show, so rows that never need one cost nothing. A control that cannot be
  // made leaves its row without a mark and stops nothing else.
  void Create(int slot, HWND frame, const layout::Rect& rect, int dpi);

  // What became of the row's combination `code`, and the character it takes from the user's
  // keyboard, if any: the mark follows.
  void Show(int slot, const SlotOutcome& outcome, ShortCut code,
            const std::optional<TakenCharacter>& taken = std::nullopt);

  // Every mark at `rect` with its sign drawn for the density `dpi`.
  void Relayout(int dpi, const layout::Rect& rect);

  // What the row's mark shows now.
  const HotKeyMark& Mark(int slot) const { return rows_[Index(slot)].mark; }
  // What the row was last told.
  const SlotOutcome& Outcome(int slot) const { return rows_[Index(slot)].outcome; }
  ShortCut Code(int slot) const { return rows_[Index(slot)].code; }

 private:
  struct Row {
    HWND frame = nullptr;
    HWND window = nullptr;
    SlotOutcome outcome;
    ShortCut code = 0;
    std::optional<TakenCharacter> taken;
    HotKeyMark mark;
  };
  static std::size_t Index(int slot) {
    return slot >= 1 && slot <= kSlotCount ? static_cast<std::size_t>(slot) : 0;
  }
  void Apply(Row& row);
  void MakeWindow(Row& row);
  void LoadIcons(int dpi, int size);
  void EnsureToolTip(HWND frame);
  void Paint(HWND window, HDC dc) const;
  static LRESULT CALLBACK MarkProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  std::array<Row, kSlotCount + 1> rows_{};  // indexed by slot number (entry 0 unused)
  HotKeyMarkTexts texts_;
  HWND toolTip_ = nullptr;  // owned by the main window, destroyed with it or here
  layout::Rect rect_;       // where every mark stands in its frame
  int iconDpi_ = 0;
  int iconSize_ = 0;
  win32::UniqueIcon warning_;
  win32::UniqueIcon note_;
};

}  // namespace quilvex
