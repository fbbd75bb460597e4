#!/usr/bin/env bash
# Builds both builds and runs every test: host unit tests (ASan, UBSan), the format and
# portability checks, then the Win32 and end-to-end tests under Wine on a private virtual
# display. Leaves no process running.
#
# Most of the Windows pass is waiting for Wine (windows to appear, input to pass, programs to
# end), so the host build and its tests run beside it instead of before it, at a lower priority
# than the Wine tests they share the processors with. The Wine session (a fresh prefix takes a
# while) is made while the cross build runs. The host side's output is shown once it is done.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
start=$SECONDS
took() { printf '== %s: %d s\n' "$1" $((SECONDS - start)); }

cmake --preset windows >/dev/null
cmake --preset host >/dev/null
session=""
end_session() {
  if [ -n "$session" ]; then wait "$session" 2>/dev/null || true; fi
  scripts/wine-session.sh stop build/win
}
trap end_session EXIT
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
(nice -n 10 cmake --build --preset host && nice -n 10 ctest --preset host) >"$host_log" 2>&1 &
host=$!

windows_status=0
ctest --preset windows || windows_status=$?
took "the Windows pass"
host_status=0
wait "$host" || host_status=$?
echo "== the host build and pass:"
cat "$host_log"
took "both passes"
[ "$host_status" -eq 0 ] || exit "$host_status"
exit "$windows_status"
