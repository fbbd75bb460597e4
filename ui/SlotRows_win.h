#pragma once
// The slot rows of the settings window: ScrollBox1 and, in it, one frame per slot ("String n")
// holding the slot's text box, the "Hotkey:" label and the hotkey box. The rows show a Settings
// value and report the user's edits to their owner; they know their geometry at every density,
// their labels in every language, and bring the focused control into view.

#include <windows.h>

#include <array>
#include <string>

#include "engine/Settings.h"
#include "ui/FormLayout.h"
#include "win32/ScrollBox.h"

namespace quilvex {

// A group box's children send their notifications to the group box; this passes them on to
// `form`, and paints the frame's inside, which the scroll box (clipping its children) leaves to
// it.
void ForwardFrameNotifications(HWND frame, HWND form);

class SlotRows {
 public:
  // What the rows tell their owner.
  class Owner {
   public:
    virtual ~Owner() = default;
    // The user changed a row's text or (`hotKey`) its hotkey (never while the rows show a value).
    virtual void RowEdited(int slot, bool hotKey) = 0;
  };

  explicit SlotRows(Owner& owner) : owner_(owner) {}
  SlotRows(const SlotRows&) = delete;
  SlotRows& operator=(const SlotRows&) = delete;

  // Makes ScrollBox1 in the window `form`, empty.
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

  // A WM_COMMAND of a row control: true when it came from one (an edit is then reported).
  bool OnCommand(WORD id, WORD code, HWND control);

  HWND Frame(int slot) const { return Row(slot).frame; }
  HWND Edit(int slot) const { return Row(slot).edit; }
  HWND Label(int slot) const { return Row(slot).label; }
  HWND HotKeyBox(int slot) const { return Row(slot).hotKey; }

  // Enter in a row's text box puts the line-break token in (the box has one line).
  void edtKeyPress(HWND sender, wchar_t& key);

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
  bool HoldsModifiersOnly(const RowControls& row) const;
  void Edited(int slot, bool hotKey);

  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK HotKeyProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  Owner& owner_;
  win32::ScrollBox box_;
  std::array<RowControls, kSlotCount + 1> rows_{};  // indexed by slot number; 0 unused
  HWND form_ = nullptr;
  HFONT font_ = nullptr;  // owned by the window
  int dpi_ = 96;
  bool showing_ = false;  // the texts change because a value is shown, not by the user
  std::u16string stringText_;
  std::u16string hotkeyText_;
  std::u16string measuredCaption_;  // the label caption whose width is known
  int labelWidth_ = 0;
};

}  // namespace quilvex
