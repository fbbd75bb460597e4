#!/usr/bin/env bash
# Starts or stops a private Wine session for one build folder: a Wine prefix inside the build
# folder, a virtual X display (Xvfb) and a persistent wineserver. Everything started here is
# ended by "stop", by PID; nothing else on the machine is touched.
#
#   scripts/wine-session.sh start build/win   # prints the environment file to source
#   scripts/wine-session.sh stop  build/win
#
# ctest's fixture of the Wine tests uses the other two: "ensure" starts a session unless one runs
# already (scripts/test.sh starts it early), and "release" stops it only when "ensure" started it.
#
# Sourced (". scripts/wine-session.sh"), it only defines the pieces below, for a script that makes
# a Wine session of its own from a ready prefix (tests/e2e/shell/dense-screen.sh).

# The mark of a ready prefix. It names the prefix's layout: a prefix made by an older layout is
# made again.
QUILVEX_PREFIX_READY=.quilvex-ready-2

# The Wine environment for a prefix. Wine's debugger is kept from starting: a program that crashes
# then ends at once with its exception's code, where the debugger would keep it (and the test
# waiting on it) until the test's time-out.
wine_session_env() {
  export WINEPREFIX="$1" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
}

# A 1024 x 768 virtual display on the first free number from $1 on: sets disp and xpid, and
# exports DISPLAY. Other sessions on the machine (other build folders, the installer's cases) pick
# numbers the same way and may start at the same moment: the display is taken only once the lock
# file of its number names this script's Xvfb. An Xvfb that lost the number to another ends at
# once, and the next number is tried; without the check this session would run on the other's
# display, and lose it when that session ends (every Wine program started after that fails to
# make a window and ends with exit code 1).
wine_session_display() {
  local n owner state
  disp=""
  for n in $(seq "$1" 250); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 1 300); do
      # An Xvfb that ended is a zombie until it is waited for: kill -0 would still find it.
      state=$(ps -o stat= -p "$xpid" 2>/dev/null || true)
      case $state in "" | Z*) break ;; esac
      owner=$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null || true)
      if [ "$owner" = "$xpid" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
        disp=$n
        break 2
      fi
      sleep 0.1
    done
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
  done
  [ -n "$disp" ] || { echo "no free X display number" >&2; exit 1; }
  export DISPLAY=":$disp"
}

# A persistent wineserver for the prefix on the display. Wine's own services (the desktop, device
# and plug-and-play services) start now, detached from any caller's pipes: started later by the
# first test, they would inherit ctest's output pipe and ctest would wait for them until its
# time-out.
wine_session_server() {
  wineserver -p
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

# Ends the prefix's wineserver, and the display of the PID $1 when one is given.
wine_session_end() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [ -n "${1:-}" ]; then kill "$1" 2>/dev/null || true; fi
}

# Makes the prefix of the Wine environment ready (a virtual desktop, the pinned density, Wine's
# fonts) unless it carries the mark of a ready prefix already. Leaves no server running.
wine_session_prefix() {
  local ready="$WINEPREFIX/$QUILVEX_PREFIX_READY"
  [ ! -f "$ready" ] || return 0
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
}

# A fresh copy $2 of the ready prefix $1 (far quicker than a new prefix): the registry files, the
# folders and the user's files are copied, the large system folders of Wine are linked (Wine only
# reads them). No settings file of the program is carried over. Wine's own marks come along: a
# prefix without its .update-timestamp is updated by the first start in it (some 20 s).
wine_session_copy_prefix() {
  local base=$1 prefix=$2 entry name sub
  rm -rf "$prefix"
  mkdir -p "$prefix"
  for entry in "$base"/* "$base"/.[!.]*; do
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
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then return 0; fi

set -euo pipefail
cmd=${1:?start or stop}
build=$(cd "${2:?build folder}" && pwd)
envfile="$build/wine-env.sh"

wine_session_env "$build/wineprefix"

stop() {
  if [ -f "$envfile" ]; then
    # shellcheck disable=SC1090
    . "$envfile"
    wine_session_end "${QUILVEX_XVFB_PID:-}"
    rm -f "$envfile"
  fi
}

# The mark of a session that the ctest fixture started, and so ends.
fixturemark="$build/wine-session.by-ctest"

# Whether the session of the environment file still runs (its display answers).
running() {
  [ -f "$envfile" ] || return 1
  (
    # shellcheck disable=SC1090
    . "$envfile"
    [ -n "${QUILVEX_XVFB_PID:-}" ] && kill -0 "$QUILVEX_XVFB_PID" 2>/dev/null &&
      xdpyinfo -display "$DISPLAY" >/dev/null 2>&1
  )
}

case $cmd in
  stop) stop; exit 0 ;;
  ensure)
    if running; then exit 0; fi
    touch "$fixturemark"
    # The server and the display outlive this script: they must not hold ctest's pipes (ctest
    # waits for them to close), so what the start prints goes to a file.
    echo "the Wine session is started for ctest; its output: $build/wine-session.log"
    exec >"$build/wine-session.log" 2>&1 </dev/null
    ;;
  release)
    if [ -f "$fixturemark" ]; then stop; rm -f "$fixturemark"; fi
    exit 0
    ;;
  start) rm -f "$fixturemark" ;;
  *) echo "usage: $0 start|stop|ensure|release BUILD" >&2; exit 2 ;;
esac
stop

wine_session_prefix

wine_session_display 95
wine_session_server

cat >"$envfile" <<ENV
export WINEPREFIX="$WINEPREFIX" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="$WINEDLLOVERRIDES"
export DISPLAY=":$disp"
QUILVEX_XVFB_PID=$xpid
ENV
echo "$envfile"
