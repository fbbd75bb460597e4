// Puts quilvex.exe on the Wine desktop the way the user guide shows it, one view after the other,
// for pictures.sh: the tray menu over the icon, the settings window with a few rows filled in, and
// the About box. For each view it prints "shot NAME LEFT TOP RIGHT BOTTOM" (the screen area to
// keep) and waits for a line on its input before it goes on; at the end it exits the program.
#include <cstdio>
#include <string>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/PictureDriver.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/MessageBoxWatcher.h"
#include "ui/TrayMenu_win.h"

using namespace quilvex::e2e;

namespace {

// A few snippets as a user would keep them (hotkey codes: 0x4000 Ctrl, 0x8000 Alt, 0x2000 Shift,
// then the virtual key).
const std::string kSettings =
    SettingsFileText(3)
        .Slot(1, "Kind regards,{\\n}Anna Berg", 49201)
        .Slot(2, "anna.berg@example.com", 49202)
        .Slot(3, "+46 8 555 010 23", 49203)
        .Slot(4, "Thank you for your order. It leaves our warehouse today.", 24692);

// Asks for the screen area `r` as the picture `name`.
void Shot(const char* name, RECT r) {
  char request[160];
  std::snprintf(request, sizeof request, "shot %s %ld %ld %ld %ld", name, r.left, r.top, r.right,
                r.bottom);
  AskForPicture(request);
}

}  // namespace

int wmain() {
  SettingsFileGuard guard;
  WriteBytes(SettingsFilePath(), kSettings);
  Quilvex q;
  const auto icon = StartAndFindIcon(q);
  if (!icon) {
    return 1;
  }

  // The tray menu, opened above the icon, with the icon in the picture.
  HWND popup = OpenMenuAt(IconTop(*icon));
  if (popup == nullptr) {
    return Fail("menu");
  }
  // The pointer rests on the first item, away from the icon and its tooltip.
  RECT menu = WindowRect(popup);
  ::SetCursorPos(menu.left + 40, menu.top + 12);
  ::Sleep(800);
  RECT tray = WindowRect(::FindWindowW(L"Shell_TrayWnd", nullptr));
  const int margin = 8;
  Shot("tray-menu", {menu.left - margin, menu.top - margin, tray.right, tray.bottom});
  MenuKeys(popup, {VK_ESCAPE});
  WaitUntil([] { return OpenPopup() == nullptr; });

  // The settings window.
  if (!q.OpenSettings()) {
    return Fail("settings");
  }
  ::SetWindowPos(q.Form(), HWND_TOP, 40, 20, 0, 0, SWP_NOSIZE);
  // The rows paint after the frame: wait until the program has handled what is queued, then a
  // little longer.
  q.Sync();
  ::Sleep(1500);
  Shot("settings", WindowRect(q.Form()));
  ::PostMessageW(q.Form(), WM_CLOSE, 0, 0);
  WaitUntil([&] { return !::IsWindowVisible(q.Form()); });

  // The About box, as the menu's "About program" opens it.
  wchar_t caption[256] = {};
  ::GetWindowTextW(q.Form(), caption, 256);
  ::PostMessageW(q.Form(), WM_COMMAND, quilvex::TrayMenu::kCmdAbout, 0);
  HWND about = quilvex::e2e::WaitForBox(caption);
  if (about == nullptr) {
    return Fail("about box");
  }
  ::Sleep(300);
  Shot("about", WindowRect(about));
  quilvex::e2e::Press(about, IDOK);
  WaitUntil([&] { return !::IsWindow(about); });

  ::PostMessageW(q.Form(), WM_COMMAND, quilvex::TrayMenu::kCmdExit, 0);
  return ReportExit(q);
}
