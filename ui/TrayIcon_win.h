#pragma once
// The program's icon in the notification area (Shell_NotifyIconW): added, changed and removed
// for one owner window, with its tooltip and its information balloon, added again when the
// taskbar restarts, and the decoding of its mouse callback.

#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <string>

#include "win32/Handles.h"

namespace quilvex {

class TrayIcon {
 public:
  enum class Event {
    kNone,          // single clicks, mouse moves, a balloon shown or gone
    kDoubleClick,   // a double-click of the left, right or middle button
    kMenu,          // right button released, or the context-menu notification
    kBalloonClick,  // the user clicked the balloon (on Windows 10 and 11: the notification)
  };

  // The notification area's field sizes in UTF-16 units, without the terminating zero.
  static constexpr std::size_t kMaxTip = 127;
  static constexpr std::size_t kMaxBalloonTitle = 63;
  static constexpr std::size_t kMaxBalloonText = 255;
  static constexpr UINT kBalloonTimeout = 10000;

  // owner receives callbackMessage with the mouse message in lParam. iconId names an icon
  // resource of the executable; it is loaded at the system's small-icon size for the owner's
  // DPI. The icon is not added yet.
  TrayIcon(HWND owner, UINT callbackMessage, int iconId, std::u16string tip = u"TQ Quilvex");
  ~TrayIcon();  // removes the icon
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  bool Add();     // NIM_ADD with NIF_MESSAGE | NIF_ICON | NIF_TIP; true on success
  void Remove();  // NIM_DELETE, when added
  bool IsAdded() const { return added_; }

  // Texts that a language switch changes. The tip is updated at once when the icon is shown;
  // the balloon texts are used by the next ShowBalloonHint.
  void SetTip(const std::u16string& tip);
  void SetBalloon(const std::u16string& title, const std::u16string& text);
  HICON Icon() const { return icon_.Get(); }  // the loaded picture, owned by this object

  // Pops up the balloon (NIF_INFO, NIIF_INFO, 10000 ms) with the current title and text.
  bool ShowBalloonHint();

  // Pops up a balloon with the given title, text and icon, for 10000 ms; the texts are cut to
  // what the notification area takes.
  enum class BalloonIcon { kInfo, kWarning };
  bool ShowBalloon(const std::u16string& title, const std::u16string& text, BalloonIcon icon);

  // Reloads the icon for the owner's current DPI (WM_DPICHANGED) and updates it when shown.
  void UpdateDpi();

  // Call for every message of the owner window that is not otherwise handled: when it is the
  // taskbar's "TaskbarCreated" broadcast, the icon is added again (if it was shown) and true
  // is returned.
  bool HandleTaskbarCreated(UINT message);
  static UINT TaskbarCreatedMessage();

  // Decodes the callback message's lParam. A WM_CONTEXTMENU that directly follows a
  // WM_RBUTTONUP (the shell may send both for one click) gives kNone, so one right click
  // opens one menu.
  Event DecodeCallback(LPARAM lParam);

 private:
  NOTIFYICONDATAW BaseData(UINT flags) const;
  void LoadIconForDpi();

  HWND owner_;
  UINT callbackMessage_;
  int iconId_;
  win32::UniqueIcon icon_;
  std::u16string tip_;
  std::u16string balloonTitle_;
  std::u16string balloonText_;
  bool wanted_ = false;  // Add was called and Remove was not: shown again after a taskbar restart
  bool added_ = false;
  bool rightUpSeen_ = false;
};

}  // namespace quilvex
