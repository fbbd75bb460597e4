#include "ui/SlotRows_win.h"

#include "base/Error.h"
#include "base/Unicode.h"
#include "ui/ControlIds.h"
#include "ui/SettingsLayout.h"
#include "ui/RowNames.h"
#include "win32/Accessible.h"
#include "win32/CommonControls.h"
#include "win32/HotKeyBox.h"
#include "win32/MessageBox.h"
#include "win32/Text.h"
#include "win32/Window.h"

namespace quilvex {

namespace {

using win32::W;
namespace ids = control_ids;

constexpr UINT_PTR kSubclassId = 0x5154;  // "QT"

// No control of a row reports its creation or the clicks on it to its parents (nothing listens).
HWND CreateRowControl(DWORD exStyle, const wchar_t* cls, const std::u16string& text, DWORD style,
                      HWND parent, int id, const layout::Rect& r, int dy = 0) {
  return win32::CreateChild(exStyle | WS_EX_NOPARENTNOTIFY, cls, text, style, parent, id, r.left,
                            r.top - dy, r.width, r.height);
}

void Place(HWND h, const layout::Rect& r, int dy = 0) {
  ::SetWindowPos(h, nullptr, r.left, r.top - dy, r.width, r.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

bool IsModifierKey(WPARAM vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
}

bool AnyModifierDown() {
  return ((::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_CONTROL) | ::GetKeyState(VK_MENU)) &
          0x8000) != 0;
}

}  // namespace

// A row's frame: its text box and hotkey box report their changes to it (EN_CHANGE), and it
// paints its inside, which the scroll box (clipping its children) leaves to it.
LRESULT CALLBACK SlotRows::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR data) {
  const auto& row = *reinterpret_cast<const RowControls*>(data);
  switch (message) {
    case WM_COMMAND: {
      if (HIWORD(wParam) != EN_CHANGE)
        return 0;
      const auto control = reinterpret_cast<HWND>(lParam);
      if (control && control == row.edit)
        win32::Guarded([&] { row.rows->TextChanged(row); });
      // Modifiers held alone are no new combination yet.
      else if (control && control == row.hotKey && !HoldsModifiersOnly(row))
        win32::Guarded([&] { row.rows->HotKeyChanged(row); });
      return 0;
    }
    case WM_ERASEBKGND:
      return win32::EraseWithFaceColour(hwnd, wParam);
    case WM_NCDESTROY:
      win32::RemoveSubclass(hwnd, &SlotRows::FrameProc, kSubclassId);
      break;
    default:
      break;
  }
  return win32::DefSubclass(hwnd, message, wParam, lParam);
}

void SlotRows::CreateBox(HWND form, int id) {
  box_.Create(form, id, RECT{0, 0, 0, 0});
}

void SlotRows::CreateRows(int dpi, HFONT font, const std::u16string& stringText,
                          const std::u16string& hotkeyText, const Settings& value) {
  HWND box = box_.Handle();
  dpi_ = dpi;
  font_ = font;
  const int dy = box_.Position();
  const layout::Rect edit = layout::RowEdit(dpi);
  const layout::Rect hot = layout::RowHotKey(dpi);
  const WPARAM fontParam = reinterpret_cast<WPARAM>(font);
  if (hotkeyText != measuredCaption_) {
    measuredCaption_ = hotkeyText;
    labelWidth_ = win32::TextWidth(box, font, hotkeyText);
  }
  const layout::Rect label = layout::RowLabel(dpi, labelWidth_);
  // Every control is made in its place, showing the value; every label has the same caption and
  // so the same size.
  ::SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  stringText_ = stringText;
  hotkeyText_ = hotkeyText;
  for (int i = 1; i <= kSlotCount; ++i) {
    RowControls& row = rows_[static_cast<std::size_t>(i)];
    row.rows = this;
    row.slot = i;
    // The frame: a group box whose children are reached by Tab (control parent).
    row.frame = CreateRowControl(WS_EX_CONTROLPARENT, L"BUTTON", RowCaption(stringText, i),
                                 BS_GROUPBOX, box, ids::RowFrame(i), layout::RowFrame(i, dpi), dy);
    win32::SetSubclass(row.frame, &SlotRows::FrameProc, kSubclassId,
                       reinterpret_cast<DWORD_PTR>(&row));
    ::SendMessageW(row.frame, WM_SETFONT, fontParam, FALSE);

    row.edit = CreateRowControl(WS_EX_CLIENTEDGE, L"EDIT", value.Slot(i).text,
                                WS_TABSTOP | ES_AUTOHSCROLL, row.frame, ids::RowEdit(i), edit);
    // No length limit of the box's own (an edit control takes 30000 characters by default).
    ::SendMessageW(row.edit, EM_SETLIMITTEXT, 0, 0);
    ::SendMessageW(row.edit, WM_SETFONT, fontParam, FALSE);
    win32::SetSubclass(row.edit, &SlotRows::EditProc, kSubclassId,
                       reinterpret_cast<DWORD_PTR>(&row));

    row.label =
        CreateRowControl(0, L"STATIC", hotkeyText, SS_LEFT, row.frame, ids::RowLabel(i), label);
    ::SendMessageW(row.label, WM_SETFONT, fontParam, FALSE);

    // The hotkey box gets its rules when its control is made, then the slot's code.
    row.hotKey = CreateRowControl(WS_EX_CLIENTEDGE, HOTKEY_CLASSW, u"", WS_TABSTOP, row.frame,
                                  ids::RowHotKey(i), hot);
    win32::HotKeyBoxSetRules(row.hotKey);
    win32::HotKeyBoxSet(row.hotKey, value.Slot(i).hotKey);
    ::SendMessageW(row.hotKey, WM_SETFONT, fontParam, FALSE);
    win32::SetSubclass(row.hotKey, &SlotRows::HotKeyProc, kSubclassId,
                       reinterpret_cast<DWORD_PTR>(&row));
    ApplyRowTexts(row);
  }
  ::SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool SlotRows::ShowControl(HWND control) {
  if (!box_.Handle() || !::IsChild(box_.Handle(), control))
    return false;
  box_.ShowControl(control);
  return true;
}

void SlotRows::SetFont(HFONT font) {
  font_ = font;
  measuredCaption_.clear();  // measured anew with the new font
  if (!Created())
    return;
  const WPARAM f = reinterpret_cast<WPARAM>(font);
  for (int i = 1; i <= kSlotCount; ++i) {
    const RowControls& row = Row(i);
    for (HWND h : {row.frame, row.edit, row.label, row.hotKey})
      ::SendMessageW(h, WM_SETFONT, f, FALSE);
  }
}

// A label sizes itself to its caption.
void SlotRows::PlaceLabel(HWND label) {
  if (hotkeyText_ != measuredCaption_) {
    measuredCaption_ = hotkeyText_;
    labelWidth_ = win32::TextWidth(label, font_, hotkeyText_);
  }
  Place(label, layout::RowLabel(dpi_, labelWidth_));
  ::InvalidateRect(label, nullptr, TRUE);
}

void SlotRows::Layout(int dpi, const layout::Rect& box) {
  if (!box_.Handle())
    return;
  dpi_ = dpi;
  Place(box_.Handle(), box);
  box_.SetLineStep(layout::ScrollLine(dpi));
  box_.SetContentHeight(layout::ContentHeight(dpi));
  if (!Created())
    return;
  const int dy = box_.Position();
  const layout::Rect edit = layout::RowEdit(dpi);
  const layout::Rect hot = layout::RowHotKey(dpi);
  for (int i = 1; i <= kSlotCount; ++i) {
    const RowControls& row = Row(i);
    Place(row.frame, layout::RowFrame(i, dpi), dy);
    Place(row.edit, edit);
    PlaceLabel(row.label);
    Place(row.hotKey, hot);
  }
}

void SlotRows::Relabel(const std::u16string& stringText, const std::u16string& hotkeyText) {
  if (!Created() || (stringText == stringText_ && hotkeyText == hotkeyText_))
    return;
  stringText_ = stringText;
  hotkeyText_ = hotkeyText;
  for (int i = 1; i <= kSlotCount; ++i) {
    const RowControls& row = Row(i);
    ApplyRowTexts(row);
    PlaceLabel(row.label);
  }
}

void SlotRows::ApplyRowTexts(const RowControls& row) const {
  const std::u16string caption = RowCaption(stringText_, row.slot);
  ::SetWindowTextW(row.frame, W(caption));
  ::SetWindowTextW(row.label, W(hotkeyText_));
  // A screen reader names the boxes after their row: neither the frame's caption nor the label
  // is a box's own name.
  win32::SetAccessibleName(row.edit, caption);
  win32::SetAccessibleName(row.hotKey, RowHotKeyName(caption, hotkeyText_));
}

// The boxes report what they show now; the receiver keeps only what differs from its value.
void SlotRows::Show(const Settings& value) {
  if (!Created())
    return;
  for (int i = 1; i <= kSlotCount; ++i) {
    const RowControls& row = Row(i);
    // A row that shows its value already is left alone: the user may be typing in it (a change
    // of the file on disk shows while the window is open), and its caret stays where it is.
    if (win32::WindowText(row.edit) != value.Slot(i).text)
      ::SetWindowTextW(row.edit, W(value.Slot(i).text));
    if (win32::HotKeyBoxGet(row.hotKey) != value.Slot(i).hotKey)
      win32::HotKeyBoxSet(row.hotKey, value.Slot(i).hotKey);
  }
}

// True while the box shows modifiers alone, held down, after a value it still has to give back.
bool SlotRows::HoldsModifiersOnly(const RowControls& row) {
  return row.modifiersOnly && AnyModifierDown() &&
         ::SendMessageW(row.hotKey, HKM_GETHOTKEY, 0, 0) == 0;
}

void SlotRows::TextChanged(const RowControls& row) const {
  if (events_.textChanged)
    events_.textChanged(row.slot, win32::WindowText(row.edit));
}

void SlotRows::HotKeyChanged(const RowControls& row) const {
  if (events_.hotKeyChanged)
    events_.hotKeyChanged(row.slot, win32::HotKeyBoxGet(row.hotKey));
}

// A row's text box: Enter reaches it (the dialog navigation would take it as the default button)
// and puts the line-break token in; focus brings the row into view.
LRESULT CALLBACK SlotRows::EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR data) {
  auto& row = *reinterpret_cast<RowControls*>(data);
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = win32::DefSubclass(hwnd, message, wParam, lParam);
      const MSG* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
          msg->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_CHAR:
      if (wParam == L'\r') {
        const std::u16string token(kLineBreakToken);
        ::SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(W(token)));
      }
      // The key still reaches the box, which being single-line takes no line break.
      break;
    case WM_SETFOCUS:
      win32::Guarded([&] { row.rows->ShowControl(hwnd); });
      break;
    case WM_MOUSEWHEEL:
      // A single-line box has nothing to scroll: the wheel goes up to the scroll box, as it does
      // over the rest of a row.
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      win32::RemoveSubclass(hwnd, &SlotRows::EditProc, kSubclassId);
      break;
    default:
      break;
  }
  return win32::DefSubclass(hwnd, message, wParam, lParam);
}

// When the focus leaves while only modifiers are down (Shift+Tab back to the row's text box,
// Alt+Tab to another program), the user typed no new combination: the box gets back what it
// held, and the modifiers alone never count as an edit.
LRESULT CALLBACK SlotRows::HotKeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR data) {
  auto& row = *reinterpret_cast<RowControls*>(data);
  switch (message) {
    case WM_SETFOCUS:
      win32::Guarded([&] { row.rows->ShowControl(hwnd); });
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const LRESULT before = ::SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0);
      if (IsModifierKey(wParam)) {
        if (!row.modifiersOnly) {
          row.modifiersOnly = true;
          row.before = before;
        }
        break;
      }
      row.modifiersOnly = false;  // a key completes (or clears) the combination
      const LRESULT result = win32::DefSubclass(hwnd, message, wParam, lParam);
      // Backspace, Delete and Space empty the box without the control reporting it.
      if (::SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0) != before)
        win32::Guarded([&] { row.rows->HotKeyChanged(row); });
      return result;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (IsModifierKey(wParam)) {
        // Let go inside the box, the modifiers leave it empty, as the control always did; that
        // is an edit, reported by the control now.
        const LRESULT result = win32::DefSubclass(hwnd, message, wParam, lParam);
        if (!AnyModifierDown())
          row.modifiersOnly = false;
        return result;
      }
      break;
    case WM_KILLFOCUS:
      if (row.modifiersOnly) {
        if (::SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0) == 0)
          ::SendMessageW(hwnd, HKM_SETHOTKEY, static_cast<WPARAM>(row.before), 0);
        row.modifiersOnly = false;
      }
      break;
    case WM_NCDESTROY:
      row.modifiersOnly = false;
      win32::RemoveSubclass(hwnd, &SlotRows::HotKeyProc, kSubclassId);
      break;
    default:
      break;
  }
  return win32::DefSubclass(hwnd, message, wParam, lParam);
}

}  // namespace quilvex
