#!/usr/bin/env bash
# The settings window on a small screen at a dense scaling: shell_dense_screen.exe drives
# quilvex.exe in a Wine session of its own, whose prefix is a copy of the build's ready prefix
# with the screen density (HKCU\Control Panel\Desktop LogPixels) set before its wineserver
# starts, on a 1024 x 768 virtual display of its own. Wine reads the density when its processes
# start, so the session is made for it rather than switched; the build's own session is not
# touched. Leaves a screenshot of the window scrolled to its last row.
#
#   tests/e2e/shell/dense-screen.sh BUILD [DPI] [out.png]   (after scripts/wine-session.sh start)
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
# shellcheck source=scripts/wine-session.sh
. "$root/scripts/wine-session.sh"
# shellcheck source=tests/support/picture-driver.sh
. "$root/tests/support/picture-driver.sh"
build=$(cd "${1:?build folder}" && pwd)
dpi=${2:-144}
out=${3:-$build/settings-$dpi-dpi.png}
base="$build/wineprefix"
prefix="$build/wineprefix-$dpi-dpi"
checker="$build/tests/e2e/shell/shell_dense_screen.exe"
if [ ! -f "$base/$QUILVEX_PREFIX_READY" ]; then
  echo "no ready Wine prefix in $build: run scripts/wine-session.sh start $build first" >&2
  exit 1
fi

wine_session_env "$prefix"
xpid=""
cleanup() {
  # Only this session's server (this prefix) and display.
  wine_session_end "$xpid"
}
trap cleanup EXIT

# A fresh copy of the ready prefix each run.
cleanup
wine_session_copy_prefix "$base" "$prefix"

# The density, in the user's registry file, read by the wineserver this session starts.
hex=$(printf '%08x' "$dpi")
awk -v value="\"LogPixels\"=dword:$hex" '
  /^\[/ {
    if (inDesktop && !done) { print value; done = 1 }
    inDesktop = ($0 ~ /^\[Control Panel\\\\Desktop\]/)
    print; next
  }
  inDesktop && /^"LogPixels"=/ { next }
  { print }
  END {
    if (inDesktop && !done) { print value; done = 1 }
    if (!done) { print ""; print "[Control Panel\\\\Desktop] 0"; print value }
  }' "$base/user.reg" >"$prefix/user.reg"

# A display of its own (from number 120 on), the same size as the build session's, and the
# session's wineserver with Wine's services and desktop.
wine_session_display 120
wine_session_server

# The test says "ready" once the last row is in view, and waits while the picture is taken.
# shellcheck disable=SC2317  # called by run_picture_driver
on_line() {
  echo "$1"
  if [ "$1" = ready ]; then
    import -window root -display ":$disp" "$out"
    echo "screenshot: $out"
    picture_taken
  fi
}
export QUILVEX_EXPECT_DPI="$dpi" QUILVEX_SCREENSHOT=1
run_picture_driver on_line "$checker"
exit "$driver_status"
