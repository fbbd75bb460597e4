// The row marks: plain STATIC controls (their text is what screen readers read), drawn as the
// system's warning or information icon at the row's density, with one tooltip control for all.
#include "ui/HotKeyMarks_win.h"

#include "ui/ControlIds.h"
#include "win32/Accessible.h"
#include "win32/CommonControls.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

constexpr UINT_PTR kMarkSubclassId = 0x4D4B;  // "MK"

// The system's icon `id` (IDI_WARNING, IDI_INFORMATION) at size x size, owned by the caller.
win32::UniqueIcon LoadSystemIcon(const wchar_t* id, int size) {
  // Drawn from the icon's large image, a 10-pixel sign stays sharp.
  if (HICON icon = win32::LoadSystemIconScaledDown(id, size))
    return win32::UniqueIcon(icon);
  // The shared system icon is never destroyed: the sign is a copy of it at the size.
  HICON shared = static_cast<HICON>(::LoadImageW(nullptr, id, IMAGE_ICON, 0, 0, LR_SHARED));
  if (!shared)
    return {};
  return win32::UniqueIcon(static_cast<HICON>(::CopyImage(shared, IMAGE_ICON, size, size, 0)));
}

int SlotOfMark(HWND window) {
  const int slot = ::GetDlgCtrlID(window) - control_ids::RowHotKeyMark(0);
  return slot >= 1 && slot <= kSlotCount ? slot : 0;
}

}  // namespace

HotKeyMarks::~HotKeyMarks() {
  // Marks that outlive this object (their window is destroyed later) no longer reach it.
  for (const Row& row : rows_) {
    if (row.window)
      win32::RemoveSubclass(row.window, &HotKeyMarks::MarkProc, kMarkSubclassId);
  }
  // The tooltip is owned by the main window and normally goes with it.
  if (toolTip_ && ::IsWindow(toolTip_))
    ::DestroyWindow(toolTip_);
}

void HotKeyMarks::SetTexts(const HotKeyMarkTexts& texts) {
  texts_ = texts;
  for (std::size_t i = 1; i < rows_.size(); ++i)
    Apply(rows_[i]);
}

void HotKeyMarks::Create(int slot, HWND frame, const layout::Rect& rect, int dpi) {
  if (Index(slot) == 0)
    return;
  rect_ = rect;
  if (iconDpi_ != dpi || iconSize_ != rect.width)
    LoadIcons(dpi, rect.width);
  rows_[Index(slot)].frame = frame;
  Apply(rows_[Index(slot)]);
}

void HotKeyMarks::MakeWindow(Row& row) {
  const int slot = static_cast<int>(&row - rows_.data());
  // SS_NOTIFY: the control takes the mouse (for its tooltip) instead of passing it through.
  HWND window = ::CreateWindowExW(
      0, L"STATIC", L"", WS_CHILD | SS_NOTIFY, rect_.left, rect_.top, rect_.width, rect_.height,
      row.frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_ids::RowHotKeyMark(slot))),
      ::GetModuleHandleW(nullptr), nullptr);
  if (!window)
    return;  // the row shows no mark; nothing else depends on it
  win32::SetSubclass(window, &HotKeyMarks::MarkProc, kMarkSubclassId,
                     reinterpret_cast<DWORD_PTR>(this));
  row.window = window;
  row.mark = {};
  EnsureToolTip(row.frame);
  if (toolTip_) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = row.frame;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void HotKeyMarks::Show(int slot, const SlotOutcome& outcome, ShortCut code,
                       const std::optional<TakenCharacter>& taken) {
  if (Index(slot) == 0)
    return;
  Row& row = rows_[Index(slot)];
  row.outcome = outcome;
  row.code = code;
  row.taken = taken;
  Apply(row);
}

void HotKeyMarks::Relayout(int dpi, const layout::Rect& rect) {
  rect_ = rect;
  if (iconDpi_ != dpi || iconSize_ != rect.width)
    LoadIcons(dpi, rect.width);
  for (std::size_t i = 1; i < rows_.size(); ++i) {
    if (HWND window = rows_[i].window) {
      ::SetWindowPos(window, nullptr, rect.left, rect.top, rect.width, rect.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      ::InvalidateRect(window, nullptr, TRUE);
    }
  }
}

void HotKeyMarks::Apply(Row& row) {
  HotKeyMark mark = HotKeyMarkFor(row.outcome, row.code, texts_, row.taken);
  if (!row.window && (!row.frame || mark.kind == HotKeyMarkKind::kNone)) {
    row.mark = std::move(mark);
    return;
  }
  if (!row.window)
    MakeWindow(row);
  if (!row.window) {
    row.mark = std::move(mark);
    return;
  }
  if (mark.text != row.mark.text) {
    ::SetWindowTextW(row.window, win32::W(mark.text));
    // The hotkey box itself tells a screen reader why its hotkey does not work.
    const int slot = static_cast<int>(&row - rows_.data());
    win32::SetAccessibleDescription(::GetDlgItem(row.frame, control_ids::RowHotKey(slot)),
                                    mark.text);
    if (toolTip_) {
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.hwnd = ::GetParent(row.window);
      tool.uId = reinterpret_cast<UINT_PTR>(row.window);
      tool.lpszText = const_cast<wchar_t*>(win32::W(mark.text));
      ::SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  const bool kindChanged = mark.kind != row.mark.kind;
  row.mark = std::move(mark);
  if (kindChanged)
    ::InvalidateRect(row.window, nullptr, TRUE);
  ::ShowWindow(row.window, row.mark.kind == HotKeyMarkKind::kNone ? SW_HIDE : SW_SHOWNA);
}

void HotKeyMarks::LoadIcons(int dpi, int size) {
  iconDpi_ = dpi;
  iconSize_ = size;
  warning_ = size > 0 ? LoadSystemIcon(IDI_WARNING, size) : win32::UniqueIcon();
  note_ = size > 0 ? LoadSystemIcon(IDI_INFORMATION, size) : win32::UniqueIcon();
}

void HotKeyMarks::EnsureToolTip(HWND frame) {
  if (toolTip_)
    return;
  toolTip_ = ::CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ::GetAncestor(frame, GA_ROOT),
      nullptr, ::GetModuleHandleW(nullptr), nullptr);
  // No tooltip is no reason to lose the marks: their text still tells the reason.
}

void HotKeyMarks::Paint(HWND window, HDC dc) const {
  RECT rc{};
  ::GetClientRect(window, &rc);
  ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
  const int slot = SlotOfMark(window);
  if (!slot)
    return;
  const HotKeyMarkKind kind = rows_[static_cast<std::size_t>(slot)].mark.kind;
  HICON icon = kind == HotKeyMarkKind::kWarning ? warning_.Get()
               : kind == HotKeyMarkKind::kNote  ? note_.Get()
                                                : nullptr;
  if (icon)
    ::DrawIconEx(dc, 0, 0, icon, rc.right, rc.bottom, 0, nullptr, DI_NORMAL);
}

LRESULT CALLBACK HotKeyMarks::MarkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR refData) {
  auto* self = reinterpret_cast<HotKeyMarks*>(refData);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (dc)
        self->Paint(hwnd, dc);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      if (const int slot = SlotOfMark(hwnd))
        self->rows_[static_cast<std::size_t>(slot)].window = nullptr;
      win32::RemoveSubclass(hwnd, &HotKeyMarks::MarkProc, kMarkSubclassId);
      break;
    default:
      break;
  }
  return win32::DefSubclass(hwnd, message, wParam, lParam);
}

}  // namespace quilvex
