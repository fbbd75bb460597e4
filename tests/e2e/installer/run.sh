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
# clean. The copy for the next case is made while the current case runs (most of a case is
# waiting for Wine), and a used prefix is removed in the background. The prefix of a case that
# failed is kept in BUILD/installer-e2e/failed for a look.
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
next_prefix="$session/next"
mkdir -p "$session"

xpid=""
copier=""
end_case() {
  wine_session_env "$case_prefix"
  wine_session_end
}
cleanup() {
  end_case
  if [ -n "$copier" ]; then wait "$copier" 2>/dev/null || true; fi
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$case_prefix" "$next_prefix" "$session"/used.*
}
trap cleanup EXIT
end_case
rm -rf "$session"/used.*
wine_session_display 95

# The pristine prefix, made on the first run of this layout. Nothing ever runs in it.
(wine_session_env "$pristine" && wine_session_prefix)

# The copy of the pristine prefix for the next case, made in the background.
copy_next() {
  wine_session_copy_prefix "$pristine" "$next_prefix" &
  copier=$!
}

# The case prefix replaced by the fresh copy (the used one is removed in the background), with
# its own server, Wine's services and desktop started, and the copy for the case after it begun
# unless this is the last ("last"). No server runs in the fresh copy before it is renamed.
used=0
start_case() {
  end_case
  if [ -e "$case_prefix" ]; then
    used=$((used + 1))
    mv "$case_prefix" "$session/used.$used"
    rm -rf "$session/used.$used" &
  fi
  wait "$copier" || { echo "the prefix copy for a case failed" >&2; exit 1; }
  mv "$next_prefix" "$case_prefix"
  wine_session_env "$case_prefix"
  # The Start-menu shortcut made in the prefix must not become a menu entry of the Linux desktop.
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
  wine_session_server
  [ "${1:-}" = last ] || copy_next
}

# The cases, as the test program lists them ("Suite." lines, then "  Name" lines). The listing
# runs no case and changes nothing in the prefix: the first case runs in the prefix it used.
copy_next
start_case
cases=$(wine "$exe" --gtest_list_tests "$@" </dev/null | tr -d '\r' | awk '
  /^[^ ]/ { suite = $1; next }
  /^  [^ ]/ { print suite $1 }')
[ -n "$cases" ] || { echo "no installer test cases" >&2; exit 1; }

rm -rf "$session/failed"
passed=0
failed=0
started=$(date +%s)
count=$(echo "$cases" | wc -l)
index=0
for name in $cases; do
  index=$((index + 1))
  if [ "$index" -gt 1 ]; then
    if [ "$index" = "$count" ]; then start_case last; else start_case; fi
  fi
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
