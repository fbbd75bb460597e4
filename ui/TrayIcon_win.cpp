#include "ui/TrayIcon_win.h"

#include <shellapi.h>

#include <algorithm>

#include "base/Unicode.h"
#include "win32/Dpi.h"
#include "win32/Text.h"

namespace quilvex {

namespace {

constexpr UINT kIconUid = 1;

template <std::size_t N>
void CopyField(wchar_t (&field)[N], const std::u16string& text, std::size_t maxUnits) {
  const std::u16string cut = CutText(text, std::min(maxUnits, N - 1));
  std::copy(cut.begin(), cut.end(), field);
  field[cut.size()] = L'\0';
}

}  // namespace

TrayIcon::TrayIcon(HWND owner, UINT callbackMessage, int iconId, std::u16string tip)
    : owner_(owner), callbackMessage_(callbackMessage), iconId_(iconId), tip_(std::move(tip)) {
  LoadIconForDpi();
}

TrayIcon::~TrayIcon() {
  Remove();
}

UINT TrayIcon::TaskbarCreatedMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

void TrayIcon::LoadIconForDpi() {
  UINT dpi = owner_ != nullptr ? win32::WindowDpi(owner_) : 0;
  if (dpi == 0) {
    dpi = USER_DEFAULT_SCREEN_DPI;
  }
  // The notification area shows small icons: 16 pixels at 100 %, 32 at 200 %. The resource
  // holds each of these sizes drawn on its own, so the nearest one is taken, not a scaled one.
  const int cx = win32::SystemMetricForDpi(SM_CXSMICON, dpi);
  const int cy = win32::SystemMetricForDpi(SM_CYSMICON, dpi);
  auto* icon = static_cast<HICON>(::LoadImageW(
      ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId_), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
  if (icon != nullptr) {
    icon_.Reset(icon);
  }
}

NOTIFYICONDATAW TrayIcon::BaseData(UINT flags) const {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = owner_;
  data.uID = kIconUid;
  data.uFlags = flags;
  data.uCallbackMessage = callbackMessage_;
  data.hIcon = icon_.Get();
  CopyField(data.szTip, tip_, kMaxTip);
  return data;
}

bool TrayIcon::Add() {
  wanted_ = true;
  NOTIFYICONDATAW data = BaseData(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  if (::Shell_NotifyIconW(NIM_ADD, &data)) {
    added_ = true;
  } else {
    // The icon may still be there (a TaskbarCreated that reached us twice): update it instead.
    added_ = ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  }
  return added_;
}

void TrayIcon::Remove() {
  wanted_ = false;
  if (!added_) {
    return;
  }
  NOTIFYICONDATAW data = BaseData(0);
  ::Shell_NotifyIconW(NIM_DELETE, &data);
  added_ = false;
}

void TrayIcon::SetTip(const std::u16string& tip) {
  tip_ = tip;
  if (added_) {
    NOTIFYICONDATAW data = BaseData(NIF_TIP);
    ::Shell_NotifyIconW(NIM_MODIFY, &data);
  }
}

void TrayIcon::SetBalloon(const std::u16string& title, const std::u16string& text) {
  balloonTitle_ = title;
  balloonText_ = text;
}

bool TrayIcon::ShowBalloonHint() {
  return ShowBalloon(balloonTitle_, balloonText_, BalloonIcon::kInfo);
}

bool TrayIcon::ShowBalloon(const std::u16string& title, const std::u16string& text,
                           BalloonIcon icon) {
  if (!added_) {
    return false;
  }
  NOTIFYICONDATAW data = BaseData(NIF_INFO);
  CopyField(data.szInfoTitle, title, kMaxBalloonTitle);
  CopyField(data.szInfo, text, kMaxBalloonText);
  data.dwInfoFlags = icon == BalloonIcon::kWarning ? NIIF_WARNING : NIIF_INFO;
  data.uTimeout = kBalloonTimeout;  // the system clamps it to its own limits
  return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

void TrayIcon::UpdateDpi() {
  LoadIconForDpi();
  if (added_) {
    NOTIFYICONDATAW data = BaseData(NIF_ICON);
    ::Shell_NotifyIconW(NIM_MODIFY, &data);
  }
}

bool TrayIcon::HandleTaskbarCreated(UINT message) {
  if (message == 0 || message != TaskbarCreatedMessage()) {
    return false;
  }
  // A new taskbar has an empty notification area: every icon that should be shown is added
  // again, also one whose first NIM_ADD failed because no taskbar was running yet.
  if (wanted_) {
    added_ = false;
    Add();
  }
  return true;
}

TrayIcon::Event TrayIcon::DecodeCallback(LPARAM lParam) {
  // Without NIM_SETVERSION the shell sends the mouse message itself in lParam; with version 4
  // it would be in the low word, so the low word serves both.
  const UINT message = LOWORD(lParam);
  switch (message) {
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      rightUpSeen_ = false;
      return Event::kDoubleClick;
    case WM_RBUTTONUP:
      rightUpSeen_ = true;
      return Event::kMenu;
    case WM_CONTEXTMENU:
      if (rightUpSeen_) {
        rightUpSeen_ = false;  // the same click: its menu is already open
        return Event::kNone;
      }
      return Event::kMenu;  // from the keyboard
    case WM_MOUSEMOVE:
      return Event::kNone;
    case NIN_BALLOONUSERCLICK:
      rightUpSeen_ = false;
      return Event::kBalloonClick;
    default:
      rightUpSeen_ = false;
      return Event::kNone;
  }
}

}  // namespace quilvex
