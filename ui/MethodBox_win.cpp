#include "ui/MethodBox_win.h"

#include <commctrl.h>

#include <optional>
#include <vector>

#include "base/DpiScale.h"
#include "base/Error.h"
#include "i18n/Properties.h"
#include "ui/FormIds.h"
#include "ui/FormLayout.h"
#include "ui/MethodItems.h"
#include "ui/SlotRows_win.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

using win32::W;

HWND CreateChild(DWORD exStyle, const wchar_t* cls, const std::u16string& text, DWORD style,
                 HWND parent, int id) {
  HWND h = ::CreateWindowExW(exStyle, cls, W(text), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleW(nullptr), nullptr);
  if (!h)
    throw Error(u"Cannot create control: " + win32::SystemErrorText(::GetLastError()));
  return h;
}

}  // namespace

void MethodBox::Create(HWND box, HWND form, const std::u16string& caption,
                       const std::u16string& lines) {
  frame_ =
      CreateChild(WS_EX_CONTROLPARENT, L"BUTTON", caption, BS_GROUPBOX, box, form_ids::kGroupBox1);
  ForwardFrameNotifications(frame_, form);
  list_ = CreateChild(0, WC_COMBOBOXW, u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, frame_,
                      form_ids::kMethod);
  SetItems(lines);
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

void MethodBox::SetFont(HFONT font) {
  for (HWND h : {frame_, list_})
    if (h)
      ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void MethodBox::Layout(int dpi, int dy) {
  if (!list_)
    return;
  const layout::Rect g = layout::GroupBox1(dpi);
  ::SetWindowPos(frame_, nullptr, g.left, g.top - dy, g.width, g.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  const layout::Rect m = layout::Method(dpi);
  // A drop-down list's height is that of its closed box plus its list.
  ::SetWindowPos(list_, nullptr, m.left, m.top, m.width, m.height + ScaleForDpi(120, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SendMessageW(list_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), m.height - ScaleForDpi(6, dpi));
}

}  // namespace quilvex
