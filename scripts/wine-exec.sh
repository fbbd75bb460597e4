#!/usr/bin/env bash
# The cross build's test emulator: runs a Windows program in the build folder's Wine session.
build=$1
shift
if [ ! -f "$build/wine-env.sh" ]; then
  echo "no Wine session for $build: run scripts/wine-session.sh start $build first" >&2
  exit 1
fi
# shellcheck disable=SC1091
. "$build/wine-env.sh"
exec wine "$@"
