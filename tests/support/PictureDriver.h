#pragma once
// The side of a picture driver program (tests/e2e/tray/ScreenshotDriver.cpp,
// tests/e2e/docs/PicturesDriver.cpp) that the script running it reads (picture-driver.sh, beside
// this file): lines on its output that ask for a picture or say why it gives up, and the
// program's exit code at the end.

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "tests/support/QuilvexDriver.h"
#include "tests/support/TrayDriver.h"

namespace quilvex::e2e {

// "failed: WHAT", and the driver's exit code for it.
inline int Fail(const char* what) {
  std::printf("failed: %s\n", what);
  std::fflush(stdout);
  return 1;
}

// Starts the program and finds its icon in the notification area; says which failed, if one did.
inline std::optional<POINT> StartAndFindIcon(Quilvex& q) {
  if (!q.StartAndWait()) {
    Fail("start");
    return std::nullopt;
  }
  const auto icon = IconPoint();
  if (!icon) {
    Fail("no notification area");
  }
  return icon;
}

// Asks for a picture of the screen as it is and waits until the script has taken it (a line on
// the input).
inline void AskForPicture(const std::string& request) {
  std::printf("%s\n", request.c_str());
  std::fflush(stdout);
  char line[16];
  std::fgets(line, sizeof line, stdin);
}

// The top rows of the icon: a menu opened there opens above the pointer and leaves the icon in
// view.
inline POINT IconTop(POINT icon) {
  return {icon.x, icon.y - ::GetSystemMetrics(SM_CYSMICON) / 2 + 1};
}

// "exit CODE" once the program has ended (-1: it did not end); the driver's exit code, 0 when the
// program ended with 0.
inline int ReportExit(Quilvex& q) {
  const auto code = q.WaitExit();
  std::printf("exit %ld\n", code ? static_cast<long>(*code) : -1L);
  return code == std::optional<DWORD>(0) ? 0 : 1;
}

}  // namespace quilvex::e2e
