#include "ui/SettingsView_win.h"

#include <commctrl.h>

#include "base/DpiScale.h"
#include "i18n/Properties.h"
#include "ui/ControlIds.h"
#include "ui/SettingsLayout.h"
#include "ui/HotKeyMark.h"
#include "win32/CommonControls.h"
#include "win32/Dpi.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

namespace ids = control_ids;

// The work area of a monitor (the screen less the task bar and the bars docked at its edges).
layout::Rect WorkAreaOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !::GetMonitorInfoW(monitor, &info))
    return {};
  const RECT& w = info.rcWork;
  return {w.left, w.top, w.right - w.left, w.bottom - w.top};
}

}  // namespace

SettingsView::SettingsView(Events events)
    : events_(std::move(events)),
      rows_(SlotRows::Events{events_.textChanged, events_.hotKeyChanged}),
      method_(
          MethodBox::Events{events_.methodChosen, [this](HWND list) { rows_.ShowControl(list); }}) {
  for (const auto& p : kTranslatableProperties)
    texts_[p.id] = std::u16string(p.builtInText);
}

SIZE SettingsView::InitialSize() {
  // The window starts on the primary monitor; its size follows that monitor's density.
  const int dpi = static_cast<int>(win32::SystemDpi());
  const layout::Rect client = layout::Client(dpi);
  RECT rc{0, 0, client.width, client.height};
  win32::AdjustWindowRectForDpi(rc, kStyle, kExStyle, static_cast<UINT>(dpi));
  return {rc.right - rc.left, rc.bottom - rc.top};
}

void SettingsView::Attach(HWND window) {
  window_ = window;
  dpi_ = static_cast<int>(win32::WindowDpi(window));
  FitToWorkArea(layout::Placement::kCentre);
}

const std::u16string& SettingsView::Text(int property) const {
  static const std::u16string kNone;
  const auto it = texts_.find(property);
  return it == texts_.end() ? kNone : it->second;
}

// The controls, made the first time the window opens: the tool bar, the rows box with the method
// group and its list, the rows showing the settings as they are now, and their marks.
void SettingsView::CreateViews(const Settings& value, bool changed) {
  win32::LoadCommonControls(ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS);
  ApplyFont();
  toolBar_.Create(window_, dpi_, font_.Get(), [this](int property) { return Text(property); });
  rows_.CreateBox(window_, ids::kRowsBox);
  method_.Create(rows_.Box(), Text(kPropMethodGroupCaption), Text(kPropMethodItems));
  method_.SetFont(font_.Get());
  Layout();
  rows_.CreateRows(dpi_, font_.Get(), rowStringText_, rowHotkeyText_, value);
  // Each row's mark, showing what it was last told (the last registration pass).
  for (int i = 1; i <= kSlotCount; ++i)
    marks_.Create(i, rows_.Frame(i), HotKeyMarkRect(dpi_), dpi_);
  method_.Select(static_cast<int>(value.method));
  toolBar_.ShowEditState(changed);
}

void SettingsView::ShowValue(const Settings& value, bool changed) {
  method_.Select(static_cast<int>(value.method));
  rows_.Show(value);
  toolBar_.ShowEditState(changed);
}

void SettingsView::ShowEditState(bool changed) {
  toolBar_.ShowEditState(changed);
}

bool SettingsView::SetText(int property, const std::u16string& text) {
  if (!texts_.count(property))
    return false;
  texts_[property] = text;
  if (toolBar_.SetCaption(property, text)) {
    toolBar_.Layout(dpi_);
    return true;
  }
  switch (property) {
    case kPropMethodGroupCaption:
      method_.SetCaption(text);
      return true;
    case kPropToolBarCaption:
      if (toolBar_.Created())
        ::SetWindowTextW(toolBar_.Handle(), win32::W(text));
      return true;
    case kPropMethodItems: {
      // A new list has no item selected: the method shown stays.
      const int method = method_.Selected();
      method_.SetItems(text);
      method_.Select(method);
      return true;
    }
    default:
      return false;
  }
}

void SettingsView::SetRowTexts(const std::u16string& stringText, const std::u16string& hotkeyText) {
  rowStringText_ = stringText;
  rowHotkeyText_ = hotkeyText;
  rows_.Relabel(stringText, hotkeyText);
}

void SettingsView::ApplyFont() {
  LOGFONTW lf{};
  lf.lfHeight = FontHeightForDpi(layout::kFontHeight, dpi_);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  ::lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
  win32::UniqueFont font(::CreateFontIndirectW(&lf));
  if (!font)
    return;
  toolBar_.SetFont(font.Get(), dpi_);
  method_.SetFont(font.Get());
  rows_.SetFont(font.Get());
  font_ = std::move(font);  // the old font is deleted once no control uses it
}

// Gives the window its design client size at the current density, as far as the work area of its
// monitor allows, and places it inside that work area (see layout::FitToWorkArea); the scroll box
// takes what the client area has less than the design. The frame is computed for the density
// first, then corrected by what the system really gives it. The first opening is on the primary
// monitor. Returns whether the client size changed (the controls are then to be laid out anew).
// A minimized window is left alone: its place is the restored one, applied when it is restored.
bool SettingsView::FitToWorkArea(layout::Placement placement) {
  HWND self = window_;
  if (::IsIconic(self))
    return false;
  RECT before{};
  ::GetClientRect(self, &before);
  const layout::Rect client = layout::Client(dpi_);
  RECT rc{0, 0, client.width, client.height};
  win32::AdjustWindowRectForDpi(rc, kStyle, kExStyle, static_cast<UINT>(dpi_));
  layout::Frame frame{-rc.left, -rc.top, rc.right - client.width, rc.bottom - client.height};
  HMONITOR monitor = placement == layout::Placement::kCentre
                         ? ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)
                         : ::MonitorFromWindow(self, MONITOR_DEFAULTTONEAREST);
  const layout::Rect work = WorkAreaOf(monitor);
  for (int pass = 0; pass < 2; ++pass) {
    RECT wr{};
    ::GetWindowRect(self, &wr);
    const layout::FittedWindow fit = layout::FitToWorkArea(
        client.width, client.height, frame,
        {wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top}, work, placement);
    ::SetWindowPos(self, nullptr, fit.window.left, fit.window.top, fit.window.width,
                   fit.window.height, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT now{}, outer{};
    ::GetClientRect(self, &now);
    ::GetWindowRect(self, &outer);
    if (now.right == fit.clientWidth && now.bottom == fit.clientHeight)
      break;
    // The frame the system really draws.
    frame = {frame.left, frame.top, (outer.right - outer.left) - now.right - frame.left,
             (outer.bottom - outer.top) - now.bottom - frame.top};
  }
  RECT after{};
  ::GetClientRect(self, &after);
  return after.right != before.right || after.bottom != before.bottom;
}

// Places every control for the current density; the rows keep their place in the content.
void SettingsView::Layout() {
  if (!toolBar_.Created())
    return;
  toolBar_.Layout(dpi_);
  RECT client{};
  ::GetClientRect(window_, &client);
  rows_.Layout(dpi_, layout::ScrollBoxInClient(dpi_, client.right, client.bottom));
  method_.Layout(dpi_, rows_.Position());
  marks_.Relayout(dpi_, HotKeyMarkRect(dpi_));
  ::RedrawWindow(window_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void SettingsView::Show(const Settings& value, bool changed) {
  HWND self = window_;
  if (!toolBar_.Created())
    CreateViews(value, changed);
  // The first time centred in the work area of the primary display, afterwards where it was; in
  // both cases inside the work area (the screen or the task bar may have changed meanwhile).
  const layout::Placement placement =
      shownOnce_ ? layout::Placement::kKeep : layout::Placement::kCentre;
  shownOnce_ = true;
  if (FitToWorkArea(placement))
    Layout();
  // Shown, restored from the recorded minimized state at once, brought to the front. A minimized
  // window is fitted once restored, before it paints its inside.
  const bool wasMinimized = ::IsIconic(self) != FALSE;
  ::ShowWindow(self, wasMinimized ? SW_RESTORE : SW_SHOW);
  if (wasMinimized && FitToWorkArea(placement))
    Layout();
  ::SetForegroundWindow(self);
  ::BringWindowToTop(self);
  // Already active while hidden (the tray menu's owner), or activated while still minimized: the
  // focus has not been given back yet.
  HWND focus = ::GetFocus();
  if (::GetActiveWindow() == self && (!focus || !::IsChild(self, focus)))
    RestoreFocus();
  events_.shown();
}

void SettingsView::Hide() {
  ::ShowWindow(window_, SW_HIDE);
}

void SettingsView::RestoreFocus() {
  HWND self = window_;
  HWND target = lastFocus_ && ::IsChild(self, lastFocus_) ? lastFocus_ : nullptr;
  if (!target)
    target = ::GetNextDlgTabItem(self, nullptr, FALSE);
  ::SetFocus(target ? target : self);
}

void SettingsView::OnDpiChanged(UINT dpi, const RECT& suggested) {
  const int oldDpi = dpi_;
  dpi_ = static_cast<int>(dpi);
  const int pos = RescaleScrollPosition(rows_.Position(), oldDpi, dpi_);
  ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The client area is the design size at the new density, whatever the suggestion, as far as the
  // work area of the new monitor allows.
  FitToWorkArea(layout::Placement::kKeep);
  if (toolBar_.Created()) {
    ApplyFont();
    rows_.SetPositionForLayout(0);
    Layout();
    rows_.SetPositionForLayout(pos);
    Layout();
  }
}

// The task bar moved or changed its size, or the screen its resolution: the window shown stays
// inside the work area (a hidden one is fitted when it is opened).
void SettingsView::OnWorkAreaChanged() {
  if (!::IsWindowVisible(window_) || ::IsIconic(window_))
    return;
  if (FitToWorkArea(layout::Placement::kKeep))
    Layout();
}

bool SettingsView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // Windows tells the window whose thread switched its layout.
  if (message == WM_INPUTLANGCHANGE || message == WM_SETTINGCHANGE ||
      (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE))
    events_.keyboardLayoutsMayHaveChanged();
  switch (message) {
    case WM_COMMAND:
      if (!lParam || reinterpret_cast<HWND>(lParam) != toolBar_.Handle())
        return false;
      switch (LOWORD(wParam)) {
        case ids::kCmdSave:
          events_.save();
          break;
        case ids::kCmdClear:
          events_.clear();
          break;
        case ids::kCmdCancel:
          events_.cancelChanges();
          break;
        default:
          break;
      }
      return true;
    case WM_ACTIVATE:
      // The keyboard focus stays with the control the user left when the window lost the
      // activation (a question box, another program, a minimize or a close to the tray) and goes
      // back to it when the window is activated again; the first time, to the first control.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(window_, focus))
          lastFocus_ = focus;
        return true;
      }
      // Activated while minimized or hidden (the tray menu's owner): nothing to focus yet.
      if (HIWORD(wParam) || !::IsWindowVisible(window_))
        return false;
      RestoreFocus();
      return true;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA)
        OnWorkAreaChanged();
      return false;  // the default handling follows
    case WM_DISPLAYCHANGE:
      OnWorkAreaChanged();
      return false;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      events_.dpiChanged();
      return true;
    default:
      return false;
  }
}

}  // namespace quilvex
