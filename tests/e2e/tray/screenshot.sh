#!/usr/bin/env bash
# A screenshot of the Wine desktop with quilvex.exe's tray icon, its open tray menu and its About
# box, for a person to look at (not a test):
#
#   tests/e2e/tray/screenshot.sh build/win [out.png]     (after scripts/wine-session.sh start)
#
# tray_screenshot_driver.exe arranges the desktop and says "ready"; the picture is taken; then the
# driver closes the box and ends the program through its menu.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
out=${2:-$build/tray-screenshot.png}
# shellcheck disable=SC1091
. "$build/wine-env.sh"
# shellcheck source=tests/support/picture-driver.sh
. "$(dirname "$0")/../../support/picture-driver.sh"
status=1
# shellcheck disable=SC2317  # called by run_picture_driver
on_line() {
  echo "driver: $1"
  if [ "$1" = ready ]; then
    import -window root "$out"
    picture_taken
    status=0
  fi
}
run_picture_driver on_line "$build/tests/e2e/tray/tray_screenshot_driver.exe"
[ "$driver_status" = 0 ] || status=1
[ "$status" = 0 ] && echo "$out"
exit "$status"
