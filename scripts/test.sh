#!/usr/bin/env bash
# Builds both builds and runs every test: host unit tests (ASan, UBSan), the format and
# portability checks, then the Win32 and end-to-end tests under Wine on a private virtual
# display. Leaves no process running.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset host >/dev/null
cmake --build --preset host
ctest --preset host

cmake --preset windows >/dev/null
cmake --build --preset windows
trap 'scripts/wine-session.sh stop build/win' EXIT
scripts/wine-session.sh start build/win >/dev/null
ctest --preset windows
