#!/usr/bin/env bash
# Runs the installer's end-to-end tests, each case in a fresh Wine prefix of its own, with a
# wineserver of its own on a virtual display of the run's own, so that the cases neither see nor
# change the shared test session (its prefix, its desktop, its installed programs and registry)
# nor each other:
#
#   tests/e2e/installer/run.sh BUILD TEST_EXE [GoogleTest options]
#
# A fresh prefix is made once per build folder (BUILD/installer-e2e/pristine, kept for later
# runs) and copied for each case, which is far quicker than making one for each case and just as
# clean. The prefix of a case that failed is kept in BUILD/installer-e2e/failed for a look.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
exe=${2:?test program}
shift 2
root=$(cd "$(dirname "$0")/../../.." && pwd)
# shellcheck source=scripts/wine-session.sh
. "$root/scripts/wine-session.sh"
session="$build/installer-e2e"
pristine="$session/pristine"
case_prefix="$session/case"
mkdir -p "$session"

xpid=""
end_case() {
  wine_session_env "$case_prefix"
  wine_session_end
}
cleanup() {
  end_case
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
  rm -rf "$case_prefix"
}
trap cleanup EXIT
end_case
wine_session_display 95

# The pristine prefix, made on the first run of this layout. Nothing ever runs in it.
(wine_session_env "$pristine" && wine_session_prefix)

# A fresh copy of the pristine prefix with its own server, Wine's services and desktop started.
start_case() {
  end_case
  wine_session_copy_prefix "$pristine" "$case_prefix"
  wine_session_env "$case_prefix"
  # The Start-menu shortcut made in the prefix must not become a menu entry of the Linux desktop.
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
  wine_session_server
}

# The cases, as the test program lists them ("Suite." lines, then "  Name" lines).
start_case
cases=$(wine "$exe" --gtest_list_tests "$@" </dev/null | tr -d '\r' | awk '
  /^[^ ]/ { suite = $1; next }
  /^  [^ ]/ { print suite $1 }')
[ -n "$cases" ] || { echo "no installer test cases" >&2; exit 1; }

rm -rf "$session/failed"
passed=0
failed=0
started=$(date +%s)
for name in $cases; do
  start_case
  status=0
  wine "$exe" "$@" --gtest_filter="$name" </dev/null || status=$?
  end_case
  if [ "$status" = 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    kept="$session/failed/${name//\//_}"
    mkdir -p "$session/failed"
    mv "$case_prefix" "$kept"
    echo "FAILED: $name (its prefix is kept in $kept)"
  fi
done
echo "installer cases in $(($(date +%s) - started)) s"
echo "installer: $passed passed, $failed failed"
[ "$failed" = 0 ]
