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
build=$(cd "${1:?build folder}" && pwd)
dpi=${2:-144}
out=${3:-$build/settings-$dpi-dpi.png}
base="$build/wineprefix"
prefix="$build/wineprefix-$dpi-dpi"
checker="$build/tests/e2e/shell/shell_dense_screen.exe"
if [ ! -f "$base/.quilvex-ready-2" ]; then  # the mark scripts/wine-session.sh leaves
  echo "no ready Wine prefix in $build: run scripts/wine-session.sh start $build first" >&2
  exit 1
fi

export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xpid=""
cleanup() {
  # Only this session's server (this prefix) and display.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# A fresh copy of the ready prefix each run (far quicker than a new prefix): the registry files,
# the folders and the user's files are copied, the large system folders of Wine are linked (Wine
# only reads them). No settings file is carried over.
cleanup
rm -rf "$prefix"
mkdir -p "$prefix"
for entry in "$base"/* "$base"/.quilvex-ready-2; do
  name=$(basename "$entry")
  [ "$name" = drive_c ] || cp -a "$entry" "$prefix/"
done
mkdir -p "$prefix/drive_c"
for entry in "$base"/drive_c/*; do
  name=$(basename "$entry")
  if [ "$name" = windows ]; then
    mkdir -p "$prefix/drive_c/windows"
    for sub in "$entry"/*; do
      case $(basename "$sub") in
        system32 | syswow64 | Microsoft.NET | winsxs | Fonts) cp -al "$sub" "$prefix/drive_c/windows/" ;;
        *) cp -a "$sub" "$prefix/drive_c/windows/" ;;
      esac
    done
  else
    cp -a "$entry" "$prefix/drive_c/"
  fi
done
rm -rf "$prefix"/drive_c/users/*/AppData/Roaming/"TQ Quilvex"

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

# A display of its own, the same size as the build session's.
disp=""
for n in $(seq 120 250); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then disp=$n; break; fi
done
[ -n "$disp" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb ":$disp" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 1 100); do
  if xdpyinfo -display ":$disp" >/dev/null 2>&1; then break; fi
  sleep 0.1
done
export DISPLAY=":$disp"
wineserver -p
# Wine's services and desktop start here, detached from the caller's pipes.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

export QUILVEX_EXPECT_DPI="$dpi" QUILVEX_SCREENSHOT=1
coproc checker_proc { wine "$checker" 2>&1; }
pid=$checker_proc_PID
while IFS= read -r line <&"${checker_proc[0]}"; do
  line=${line%$'\r'}
  echo "$line"
  if [ "$line" = ready ]; then
    import -window root -display ":$disp" "$out"
    echo "screenshot: $out"
    echo >&"${checker_proc[1]}"
  fi
done
status=0
wait "$pid" || status=$?
exit "$status"
