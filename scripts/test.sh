#!/usr/bin/env bash
# Builds both builds and runs every test: host unit tests (ASan, UBSan), the format and
# portability checks, then the Win32 and end-to-end tests under Wine on a private virtual
# display. Leaves no process running.
#
# Most of the Windows pass is waiting for Wine (windows to appear, input to pass, programs to
# end), so the host build and its tests run beside it instead of before it, at a lower priority
# than the Wine tests they share the processors with. The Wine session (a fresh prefix takes a
# while) is made while the cross build runs. The host side's output is shown once it is done.
#
# clang-tidy, the largest share of the processors' work, needs no build: only the sources and the
# compile commands that configuring writes. Both its checks (the Windows side, then the portable
# core) start as soon as both builds are configured and run beside everything else at the lowest
# priority: they fill the time the processors would otherwise wait (a build step waiting for
# another, a Wine test waiting for a window) and never hold up the cross build or the Wine tests.
# ctest leaves those two tests out here, since this script runs them itself.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
start=$SECONDS
tidy=""
took() { printf '== %s: %d s\n' "$1" $((SECONDS - start)); }

cmake --preset windows >/dev/null
cmake --preset host >/dev/null

session=""
end_session() {
  if [ -n "$tidy" ]; then kill -- -"$tidy" 2>/dev/null || true; fi
  if [ -n "$session" ]; then wait "$session" 2>/dev/null || true; fi
  scripts/wine-session.sh stop build/win
}
trap end_session EXIT

# The two checks run side by side: each reads its build's dependency log (for the records of the
# files that passed) before anything is built, and the builds wait until both have.
tidy_check() {
  local name=$1 status=0
  shift
  QUILVEX_TIDY_LOG_READ="$1/tidy-log-read" scripts/check-tidy.sh "$@" || status=1
  took "the clang-tidy check of $name"
  return "$status"
}
tidy_checks() {
  local status=0 win host
  tidy_check "the Windows side" build/win win32 &
  win=$!
  tidy_check "the portable core" build/host &
  host=$!
  wait "$win" || status=1
  wait "$host" || status=1
  return "$status"
}
tidy_log=build/tidy-pass.log
rm -f build/win/tidy-log-read build/host/tidy-log-read
# A job of its own (process group), so that an early end of this script ends it with its
# clang-tidy processes.
set -m
nice -n 19 bash -c "$(declare -f took tidy_check tidy_checks); start=$((start - SECONDS)); tidy_checks" >"$tidy_log" 2>&1 &
tidy=$!
set +m
while [ ! -f build/win/tidy-log-read ] || [ ! -f build/host/tidy-log-read ]; do
  kill -0 "$tidy" 2>/dev/null || break
  sleep 0.2
done

scripts/wine-session.sh start build/win >build/win/wine-session.log 2>&1 &
session=$!
cmake --build --preset windows
session_status=0
wait "$session" || session_status=$?
session=""
if [ "$session_status" -ne 0 ]; then
  cat build/win/wine-session.log >&2
  exit "$session_status"
fi
took "the cross build and the Wine session"

host_log=build/host-pass.log
(nice -n 10 cmake --build --preset host && nice -n 10 ctest --preset host -E '^clang_tidy$') \
  >"$host_log" 2>&1 &
host=$!

windows_status=0
ctest --preset windows -E '^clang_tidy_win32$' || windows_status=$?
took "the Windows pass"
host_status=0
wait "$host" || host_status=$?
echo "== the host build and pass:"
cat "$host_log"
took "both passes"
tidy_status=0
wait "$tidy" || tidy_status=$?
tidy=""
echo "== the clang-tidy checks:"
cat "$tidy_log"
took "all checks"
[ "$host_status" -eq 0 ] || exit "$host_status"
[ "$tidy_status" -eq 0 ] || exit "$tidy_status"
exit "$windows_status"
