#!/usr/bin/env bash
# Takes the pictures of the user guide anew: docs/tray-menu.png, docs/settings.png and
# docs/about.png, each cut to its window, from quilvex.exe of a Windows build, in a Wine session
# of its own (a fresh prefix, so nothing of earlier runs shows):
#
#   cmake --build --preset windows && tests/e2e/docs/pictures.sh build/win
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${2:-$root/docs}
session="$build/docs-pictures"
mkdir -p "$session"
"$root/scripts/wine-session.sh" stop "$session"
rm -rf "$session"
mkdir -p "$session"
# The profile of a user with an ordinary name: the About box shows the settings file's path.
export USER=anna LOGNAME=anna
trap '"$root/scripts/wine-session.sh" stop "$session"; rm -rf "$session"' EXIT
"$root/scripts/wine-session.sh" start "$session" >/dev/null
# shellcheck disable=SC1091
. "$session/wine-env.sh"
# shellcheck source=tests/support/picture-driver.sh
. "$root/tests/support/picture-driver.sh"
status=1
# "shot NAME LEFT TOP RIGHT BOTTOM": the screen area to keep as NAME.png.
# shellcheck disable=SC2317  # called by run_picture_driver
on_line() {
  echo "driver: $1"
  case $1 in
    shot\ *)
      local name left top right bottom
      read -r _ name left top right bottom <<<"$1"
      [ "$left" -ge 0 ] || left=0
      [ "$top" -ge 0 ] || top=0
      import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
        -strip "PNG8:$out/$name.png"
      echo "$out/$name.png"
      picture_taken
      ;;
    exit\ 0) status=0 ;;
  esac
}
run_picture_driver on_line "$build/tests/e2e/docs/docs_pictures_driver.exe"
[ "$driver_status" = 0 ] || status=1
exit "$status"
