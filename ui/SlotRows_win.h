#pragma once
// The slot rows of the settings window: the rows box (a scroll box) and, in it, one frame per slot
// ("String n") holding the slot's text box, the "Hotkey:" label and the hotkey box. The rows show a
// Settings value and report each change of a row's text or hotkey, with its slot, to the handlers
// they are given; they know their geometry at every density, their labels in every language, and
// bring the focused control into view.

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "engine/Settings.h"
#include "ui/SettingsLayout.h"
#include "win32/ScrollBox.h"

namespace quilvex {

class SlotRows {
 public:
  // What a row reports: its slot and what its text box or hotkey box holds now. A row that shows a
  // value reports it too; the receiver compares it with the value it knows.
  struct Events {
    std::function<void(int slot, std::u16string text)> textChanged;
    std::function<void(int slot, ShortCut code)> hotKeyChanged;
  };

  explicit SlotRows(Events events) : events_(std::move(events)) {}
  SlotRows(const SlotRows&) = delete;
  SlotRows& operator=(const SlotRows&) = delete;

  // Makes the rows box in the window `form`, empty.
  void CreateBox(HWND form, int id);
  // Makes the rows 1..kSlotCount in the box, in their places at the density, with the row caption
  // "<stringText> <n>" and the label text `hotkeyText`; the text boxes and hotkey boxes show the
  // slots of `value`.
  void CreateRows(int dpi, HFONT font, const std::u16string& stringText,
                  const std::u16string& hotkeyText, const Settings& value);
  bool Created() const { return rows_[1].frame != nullptr; }

  HWND Box() const { return box_.Handle(); }
  int Position() const { return box_.Position(); }
  void SetPositionForLayout(int position) { box_.SetPositionForLayout(position); }
  // Brings the row holding `control` into view; false when it is not in the box.
  bool ShowControl(HWND control);

  // A new font for every row control (the labels are measured anew at the next layout).
  void SetFont(HFONT font);
  // The box at `box` (in the window's client area), its content height and steps, and every row
  // in its place at the density.
  void Layout(int dpi, const layout::Rect& box);
  // New row texts (another language); the rows keep theirs when they are the same.
  void Relabel(const std::u16string& stringText, const std::u16string& hotkeyText);

  // Shows the value's slots: each text box its text, each hotkey box its code.
  void Show(const Settings& value);
  std::u16string Text(int slot) const;
  ShortCut HotKey(int slot) const;

  HWND Frame(int slot) const { return Row(slot).frame; }

 private:
  struct RowControls {
    SlotRows* rows = nullptr;
    int slot = 0;
    HWND frame = nullptr;
    HWND edit = nullptr;
    HWND label = nullptr;
    HWND hotKey = nullptr;
    // The hotkey control starts a new combination, and forgets the one it held, as soon as a
    // modifier goes down. While only modifiers are down the box holds what it had before.
    bool modifiersOnly = false;
    LRESULT before = 0;  // the box's value when the first modifier went down
  };

  const RowControls& Row(int slot) const { return rows_.at(static_cast<std::size_t>(slot)); }
  void PlaceLabel(HWND label);
  // The row's texts in the current language: its caption, its label (when the rows are made and
  // relabelled).
  void ApplyRowTexts(const RowControls& row) const;
  static bool HoldsModifiersOnly(const RowControls& row);
  void TextChanged(const RowControls& row) const;
  void HotKeyChanged(const RowControls& row) const;

  static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK HotKeyProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  Events events_;
  win32::ScrollBox box_;
  std::array<RowControls, kSlotCount + 1> rows_{};  // indexed by slot number; 0 unused
  HFONT font_ = nullptr;                            // owned by the window
  int dpi_ = 96;
  std::u16string stringText_;
  std::u16string hotkeyText_;
  std::u16string measuredCaption_;  // the label caption whose width is known
  int labelWidth_ = 0;
};

}  // namespace quilvex
