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
coproc driver { wine "$build/tests/e2e/tray/tray_screenshot_driver.exe" 2>&1; }
pid=$driver_PID
status=1
while IFS= read -r line <&"${driver[0]}"; do
  line=${line%$'\r'}
  echo "driver: $line"
  case $line in
    ready) import -window root "$out"; echo >&"${driver[1]}"; status=0 ;;
    failed:*) break ;;
  esac
done
wait "$pid" || status=1
[ "$status" = 0 ] && echo "$out"
exit "$status"
