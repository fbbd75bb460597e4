#pragma once
// The tray menu: Options, Starting with Windows, the Language submenu, About
// program, Program website, Donate and Exit, with separators between the groups and the
// pictures of Options, About, Website and Exit. No item is the default item.
//
// The pictures are items of kind HBMMENU_CALLBACK: the menu asks its owner window to measure
// and draw them (WM_MEASUREITEM, WM_DRAWITEM), and ShowAt answers these itself while the menu
// is open, blending the 32-bit pictures with their alpha onto the menu's background. (A plain
// bitmap item is copied without its alpha by some systems, which shows black corners.) The
// items without a picture get an empty one of the same size, so every caption starts at the
// same place and counts in the menu's width.

#include <windows.h>

#include <array>
#include <string>

#include "base/ExternalNames.h"
#include "win32/Handles.h"

namespace quilvex {

class TrayMenu {
 public:
  // Command IDs of the items (WM_COMMAND / TrackPopupMenuEx results). The tray controller gives
  // the language items of the submenu IDs of its own, outside this range. Exit's value is the
  // installer's contract (base/ExternalNames.h).
  enum Command : UINT {
    kCmdOptions = 0x7100,
    kCmdAutoRun = 0x7101,
    kCmdAbout = 0x7102,
    kCmdWebsite = 0x7103,
    kCmdDonate = 0x7104,
    kCmdExit = external::kExitCommand,
    kCmdLanguage = 0x7106,  // a submenu: never chosen itself
  };

  // The items with a caption, for SetCaption.
  enum class Item { kOptions, kAutoRun, kLanguage, kAbout, kWebsite, kDonate, kExit };

  // Builds the menu with the English captions; the pictures come from the icon resources of
  // the executable at the small-icon size for dpi.
  explicit TrayMenu(UINT dpi = 96);
  ~TrayMenu();
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;

  HMENU Handle() const { return menu_.Get(); }
  // The Language submenu: empty, filled by the shell.
  HMENU LanguageMenu() const { return language_; }

  void SetCaption(Item item, const std::u16string& caption);
  // The caption of the item whose text is the translatable property `property`
  // (i18n/Properties.h); false when it is no item's.
  bool SetCaptionOf(int property, const std::u16string& caption);

  // The check mark of "Starting with Windows": it shows the wish it is given, and choosing the
  // item leaves it as it is (the owner of the wish shows it anew).
  bool AutoRunChecked() const;
  void ShowAutoRun(bool checked);

  // Shows the menu at the pointer for owner: makes owner the foreground window first and posts
  // WM_NULL afterwards, so the menu closes when the user clicks elsewhere. Returns the chosen
  // command (0 when the menu was dismissed).
  UINT ShowAtCursor(HWND owner);
  UINT ShowAt(HWND owner, POINT screenPoint);

  // Answers WM_MEASUREITEM and WM_DRAWITEM for the menu's pictures; true when the message was
  // one of them and is answered (*result set). ShowAt routes the owner's messages here while
  // the menu is open; a window that opens Handle() in some other way forwards them itself.
  bool HandleOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // The picture of an item (a 32-bit top-down DIB section with premultiplied alpha at the
  // small-icon size), or nullptr for the items without one.
  HBITMAP Image(Item item) const;

 private:
  void SetImage(UINT command, int iconId, UINT dpi);
  static LRESULT CALLBACK OwnerSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);

  std::array<win32::UniqueBitmap, 4> images_;  // Options, About, Website, Exit
  win32::UniqueMenu menu_;                     // goes before the pictures
  HMENU language_ = nullptr;                   // a submenu of menu_, which owns it
  int imageSize_ = 16;
};

}  // namespace quilvex
