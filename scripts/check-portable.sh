#!/usr/bin/env bash
# The layers point down only: app -> ui -> (engine, settings, i18n, win32) -> base.
# - base/ includes nothing of the other folders;
# - the portable core (base/, engine/, settings/, i18n/ and the ui/ files not named *_win.*)
#   never includes the Windows headers, win32/, ui/ (but its own portable files) or app/;
# - win32/ includes nothing of ui/ or app/; ui/ nothing of app/.
# The tree to check is the repository, or the folder given (the self-test plants faults in one).
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

windows='#[[:space:]]*include[[:space:]]*[<"](windows|winuser|winbase|windef|shlobj|commctrl|shellapi|shlwapi|psapi)\.h'
quoted() {  # the project includes of the files given: "file: folder/name"
  [ $# -gt 0 ] || return 0
  grep -H -o -E '#[[:space:]]*include[[:space:]]*"[^"]+"' "$@" |
    sed -E 's/#[[:space:]]*include[[:space:]]*"([^"]+)"/\1/'
}
files_in() { for d in "$@"; do ls "$d"/*.h "$d"/*.cpp 2>/dev/null || true; done; }
portable_ui() { files_in ui | grep -v '_win\.' || true; }

fail=0
report() { echo "$1:"; echo "$2" | sed 's/^/  /'; fail=1; }

core=$( (files_in base engine settings i18n; portable_ui) | sort)
if [ -n "$core" ]; then
  # shellcheck disable=SC2086
  hits=$(grep -l -i -E "$windows" $core || true)
  [ -z "$hits" ] || report "Windows headers in the portable core" "$hits"
  # shellcheck disable=SC2086
  hits=$(quoted $core | grep -E ': *(win32|app)/' || true)
  [ -z "$hits" ] || report "the portable core includes win32/ or app/" "$hits"
  # shellcheck disable=SC2086
  hits=$(quoted $(files_in base engine settings i18n) | grep -E ': *ui/' || true)
  [ -z "$hits" ] || report "engine/, settings/, i18n/ or base/ include ui/" "$hits"
  # shellcheck disable=SC2086
  hits=$(quoted $(portable_ui) | grep -E ': *ui/[^:]*_win\.' || true)
  [ -z "$hits" ] || report "portable ui/ files include the Win32 side of ui/" "$hits"
fi
base=$(files_in base)
if [ -n "$base" ]; then
  # shellcheck disable=SC2086
  hits=$(quoted $base | grep -v -E ': *base/' || true)
  [ -z "$hits" ] || report "base/ includes another folder" "$hits"
fi
win=$(files_in win32)
if [ -n "$win" ]; then
  # shellcheck disable=SC2086
  hits=$(quoted $win | grep -E ': *(ui|app)/' || true)
  [ -z "$hits" ] || report "win32/ includes ui/ or app/" "$hits"
fi
ui=$(files_in ui)
if [ -n "$ui" ]; then
  # shellcheck disable=SC2086
  hits=$(quoted $ui | grep -E ': *app/' || true)
  [ -z "$hits" ] || report "ui/ includes app/" "$hits"
fi
# One header name in one folder only.
dups=$(files_in base engine settings i18n ui win32 app | grep '\.h$' | xargs -r -n1 basename |
  sort | uniq -d)
[ -z "$dups" ] || report "header names in two folders" "$dups"

[ "$fail" = 0 ] || exit 1
echo "layers: every include points down; portable core: no Windows headers"
