// Puts quilvex.exe's tray icon, its open tray menu and its About box on the Wine desktop at the
// same time for tests/e2e/tray/screenshot.sh: prints "ready" when the picture can be taken, waits
// for a line on its input, then closes the box and ends the program through Exit.
#include <cstdio>

#include "tests/e2e/shell/Driver.h"
#include "tests/e2e/tray/TrayDriver.h"
#include "tests/win32/shell/BoxWatcher.h"

using namespace quilvex::e2e;

namespace {

HWND OpenMenuAt(POINT pt) {
  RightClickIcon(pt);
  HWND popup = nullptr;
  WaitUntil([&] { return (popup = OpenPopup()) != nullptr; });
  return popup;
}

int Fail(const char* what) {
  std::printf("failed: %s\n", what);
  std::fflush(stdout);
  return 1;
}

}  // namespace

int wmain() {
  Quilvex q;
  if (!q.StartAndWait()) {
    return Fail("start");
  }
  auto icon = IconPoint();
  if (!icon) {
    return Fail("no notification area");
  }
  // The top rows of the icon: the menu opens above the pointer and leaves the icon in view.
  POINT top{icon->x, icon->y - ::GetSystemMetrics(SM_CYSMICON) / 2 + 1};
  HWND popup = OpenMenuAt(top);
  if (popup == nullptr) {
    return Fail("menu");
  }
  MenuKeys(popup, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // About program
  wchar_t caption[256] = {};
  ::GetWindowTextW(q.Form(), caption, 256);
  HWND about = quilvex::testing::WaitForBox(caption);
  if (about == nullptr) {
    return Fail("about box");
  }
  popup = OpenMenuAt(top);
  if (popup == nullptr) {
    return Fail("menu again");
  }
  ::Sleep(300);  // let the menu paint
  std::printf("ready\n");
  std::fflush(stdout);
  char line[16];
  std::fgets(line, sizeof line, stdin);

  MenuKeys(popup, {VK_ESCAPE});
  WaitUntil([] { return OpenPopup() == nullptr; });
  quilvex::testing::Press(about, IDOK);
  WaitUntil([&] { return !::IsWindow(about); });
  popup = OpenMenuAt(top);
  if (popup != nullptr) {
    MenuKeys(popup, {VK_UP, VK_RETURN});  // Exit
  }
  const auto code = q.WaitExit();
  std::printf("exit %ld\n", code ? static_cast<long>(*code) : -1L);
  return code == std::optional<DWORD>(0) ? 0 : 1;
}
