// Puts quilvex.exe's tray icon, its open tray menu and its About box on the Wine desktop at the
// same time for tests/e2e/tray/screenshot.sh: prints "ready" when the picture can be taken, waits
// for a line on its input, then closes the box and ends the program through Exit.
#include "tests/support/QuilvexDriver.h"
#include "tests/support/PictureDriver.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/MessageBoxWatcher.h"

using namespace quilvex::e2e;

int wmain() {
  Quilvex q;
  const auto icon = StartAndFindIcon(q);
  if (!icon) {
    return 1;
  }
  const POINT top = IconTop(*icon);
  HWND popup = OpenMenuAt(top);
  if (popup == nullptr) {
    return Fail("menu");
  }
  MenuKeys(popup, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // About program
  wchar_t caption[256] = {};
  ::GetWindowTextW(q.Form(), caption, 256);
  HWND about = quilvex::e2e::WaitForBox(caption);
  if (about == nullptr) {
    return Fail("about box");
  }
  popup = OpenMenuAt(top);
  if (popup == nullptr) {
    return Fail("menu again");
  }
  ::Sleep(300);  // let the menu paint
  AskForPicture("ready");

  MenuKeys(popup, {VK_ESCAPE});
  WaitUntil([] { return OpenPopup() == nullptr; });
  quilvex::e2e::Press(about, IDOK);
  WaitUntil([&] { return !::IsWindow(about); });
  popup = OpenMenuAt(top);
  if (popup != nullptr) {
    MenuKeys(popup, {VK_UP, VK_RETURN});  // Exit
  }
  return ReportExit(q);
}
