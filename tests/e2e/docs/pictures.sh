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
coproc driver { wine "$build/tests/e2e/docs/docs_pictures_driver.exe" 2>&1; }
pid=$driver_PID
status=1
while IFS= read -r line <&"${driver[0]}"; do
  line=${line%$'\r'}
  echo "driver: $line"
  case $line in
    shot\ *)
      read -r _ name left top right bottom <<<"$line"
      [ "$left" -ge 0 ] || left=0
      [ "$top" -ge 0 ] || top=0
      import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
        -strip "PNG8:$out/$name.png"
      echo "$out/$name.png"
      echo >&"${driver[1]}"
      ;;
    exit\ 0) status=0 ;;
    failed:*) break ;;
  esac
done
wait "$pid" || status=1
exit "$status"
