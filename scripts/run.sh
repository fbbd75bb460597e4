#!/usr/bin/env bash
# Builds quilvex.exe and starts it under Wine. With a display (DISPLAY set) the program
# appears there; without one, a virtual display and Wine desktop are started, and a
# screenshot of that desktop is written to build/win/desktop.png once the program is up.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target quilvex
exe=build/win/quilvex.exe
if [ -n "${DISPLAY:-}" ]; then
  export WINEPREFIX="$PWD/build/win/wineprefix-run" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  exec wine "$exe"
fi
trap 'scripts/wine-session.sh stop build/win' EXIT
scripts/wine-session.sh start build/win >/dev/null
# shellcheck disable=SC1091
. build/win/wine-env.sh
wine "$exe" &
pid=$!
sleep 4
import -window root build/win/desktop.png 2>/dev/null &&
  echo "TQ Quilvex is running on the virtual display $DISPLAY; screenshot: build/win/desktop.png"
echo "Press Ctrl+C to end it."
wait "$pid" || true
