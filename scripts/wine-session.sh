#!/usr/bin/env bash
# Starts or stops a private Wine session for one build folder: a Wine prefix inside the build
# folder, a virtual X display (Xvfb) and a persistent wineserver. Everything started here is
# ended by "stop", by PID; nothing else on the machine is touched.
#
#   scripts/wine-session.sh start build/win   # prints the environment file to source
#   scripts/wine-session.sh stop  build/win
set -euo pipefail
cmd=${1:?start or stop}
build=$(cd "${2:?build folder}" && pwd)
envfile="$build/wine-env.sh"

export WINEPREFIX="$build/wineprefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

stop() {
  if [ -f "$envfile" ]; then
    # shellcheck disable=SC1090
    . "$envfile"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ -n "${QUILVEX_XVFB_PID:-}" ]; then kill "$QUILVEX_XVFB_PID" 2>/dev/null || true; fi
    rm -f "$envfile"
  fi
}

if [ "$cmd" = stop ]; then stop; exit 0; fi
[ "$cmd" = start ] || { echo "usage: $0 start|stop BUILD" >&2; exit 2; }
stop

# The marker names the prefix's layout: a prefix made by an older layout is made again.
ready="$WINEPREFIX/.quilvex-ready-2"
if [ ! -f "$ready" ]; then
  rm -rf "$WINEPREFIX"
  env -u DISPLAY wineboot -i >/dev/null 2>&1
  wineserver -w
  env -u DISPLAY wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d ci /f >/dev/null 2>&1
  env -u DISPLAY wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v ci /t REG_SZ /d 1024x768 /f >/dev/null 2>&1
  # The density is pinned to 96 dots per inch, the one the window's design geometry is checked
  # at: the tests fail rather than skip when it differs.
  env -u DISPLAY wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
  env -u DISPLAY wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
  # Without Wine's own fonts in the prefix the title bars miss their glyphs.
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wineserver -w
  touch "$ready"
fi

# A free display number: no lock file and no socket.
disp=""
for n in $(seq 95 250); do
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
# Start Wine's own services (the desktop, device and plug-and-play services) now, detached from
# any caller's pipes: started later by the first test, they would inherit ctest's output pipe
# and ctest would wait for them until its time-out.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

cat >"$envfile" <<ENV
export WINEPREFIX="$WINEPREFIX" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=":$disp"
QUILVEX_XVFB_PID=$xpid
ENV
echo "$envfile"
