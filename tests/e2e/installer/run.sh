#!/usr/bin/env bash
# Runs the installer's end-to-end tests in a fresh Wine prefix of their own, with its own virtual
# display and wineserver, so that they neither see nor change the shared test session (its
# prefix, its desktop, its installed programs and registry):
#
#   tests/e2e/installer/run.sh BUILD TEST_EXE [GoogleTest options]
#
# The prefix is made anew on every run and removed after a run that passed.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
exe=${2:?test program}
shift 2
root=$(cd "$(dirname "$0")/../../.." && pwd)
session="$build/installer-e2e"
mkdir -p "$session"
"$root/scripts/wine-session.sh" stop "$session"
rm -rf "$session"
mkdir -p "$session"
status=1
cleanup() {
  "$root/scripts/wine-session.sh" stop "$session" || true
  if [ "$status" = 0 ]; then rm -rf "$session"; fi
}
trap cleanup EXIT
"$root/scripts/wine-session.sh" start "$session" >/dev/null
# shellcheck disable=SC1091
. "$session/wine-env.sh"
# The Start-menu shortcut made in this prefix must not become a menu entry of the Linux desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
status=0
wine "$exe" "$@" </dev/null || status=$?
exit "$status"
