/*
 * Runs a drop-down list inside a group box and turns its notifications into calls of two handlers.
 * Create must come first: until then the other methods return without effect and Selected gives
 * -1. The list is the frame's child, so its notifications arrive at the frame's subclass
 * procedure, which finds the object through the pointer stored with the subclass. The object
 * therefore has to outlive the frame.
 */
#include "ui/MethodBox_win.h"

#include <commctrl.h>

#include <optional>
#include <vector>

#include "base/DpiScale.h"
#include "base/Error.h"
#include "i18n/Properties.h"
#include "ui/ControlIds.h"
#include "ui/SettingsLayout.h"
#include "ui/MethodItems.h"
#include "win32/CommonControls.h"
#include "win32/MessageBox.h"
#include "win32/Text.h"
#include "win32/Window.h"

namespace quilvex {

namespace {

using win32::W;

constexpr UINT_PTR kSubclassId = 0x514D;  // "QM"

}  // namespace

void MethodBox::Create(HWND box, const std::u16string& caption, const std::u16string& lines) {
  frame_ = win32::CreateChild(WS_EX_CONTROLPARENT, L"BUTTON", caption, BS_GROUPBOX, box,
                              control_ids::kMethodGroup);
  // Hooked in before the list exists, so that the frame handles the list's notifications from the
  // first one.
  win32::SetSubclass(frame_, &MethodBox::FrameProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  list_ = win32::CreateChild(0, WC_COMBOBOXW, u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                             frame_, control_ids::kMethod);
  SetItems(lines);
}

// The frame hears its list (CBN_SELCHANGE, CBN_SETFOCUS) and paints its inside, which the scroll
// box (clipping its children) leaves to it.
LRESULT CALLBACK MethodBox::FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR data) {
  auto& self = *reinterpret_cast<MethodBox*>(data);
  switch (message) {
    case WM_COMMAND:
      // list_ is null until the list's creation returns; without the second test a WM_COMMAND with
      // a zero lParam would match it then.
      if (reinterpret_cast<HWND>(lParam) != self.list_ || !self.list_)
        return 0;
      // Windows sends CBN_SELCHANGE for the user's choice but not for CB_SETCURSEL, so a call of
      // Select does not come back here as a choice.
      if (HIWORD(wParam) == CBN_SELCHANGE && self.events_.chosen)
        win32::Guarded([&] { self.events_.chosen(self.Selected()); });
      else if (HIWORD(wParam) == CBN_SETFOCUS && self.events_.focused)
        win32::Guarded([&] { self.events_.focused(self.list_); });
      return 0;
    case WM_ERASEBKGND:
      return win32::EraseWithFaceColour(hwnd, wParam);
    case WM_NCDESTROY:
      win32::RemoveSubclass(hwnd, &MethodBox::FrameProc, kSubclassId);
      break;
    default:
      break;
  }
  return win32::DefSubclass(hwnd, message, wParam, lParam);
}

void MethodBox::SetCaption(const std::u16string& caption) {
  if (frame_)
    ::SetWindowTextW(frame_, W(caption));
}

// A list of other than one item per method is not taken: the built-in items stand in, so every
// method index names its method.
void MethodBox::SetItems(const std::u16string& lines) {
  if (!list_)
    return;
  std::optional<std::vector<std::u16string>> items = MethodItemsFromText(lines);
  if (!items)
    items = MethodItemsFromText(FindTranslatableProperty(kPropMethodItems)->builtInText);
  ::SendMessageW(list_, CB_RESETCONTENT, 0, 0);
  // If the built-in text gives no items either, the loop adds nothing and the list stays empty.
  for (const std::u16string& item : items.value_or(std::vector<std::u16string>{}))
    ::SendMessageW(list_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
}

void MethodBox::Select(int index) {
  if (list_)
    ::SendMessageW(list_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int MethodBox::Selected() const {
  if (!list_)
    return -1;
  const LRESULT r = ::SendMessageW(list_, CB_GETCURSEL, 0, 0);
  return r == CB_ERR ? -1 : static_cast<int>(r);
}

// The controls use the font without owning it, so the caller must keep it alive while they do.
void MethodBox::SetFont(HFONT font) {
  for (HWND h : {frame_, list_})
    if (h)
      ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void MethodBox::Layout(int dpi, int dy) {
  if (!list_)
    return;
  const layout::Rect g = layout::MethodGroup(dpi);
  ::SetWindowPos(frame_, nullptr, g.left, g.top - dy, g.width, g.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  // These coordinates are relative to the frame, which has already moved by dy; subtracting it
  // here too would shift the list twice.
  const layout::Rect m = layout::Method(dpi);
  // A drop-down list's height is that of its closed box plus its list.
  ::SetWindowPos(list_, nullptr, m.left, m.top, m.width, m.height + ScaleForDpi(120, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(list_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), m.height - ScaleForDpi(6, dpi));
}

}  // namespace quilvex
