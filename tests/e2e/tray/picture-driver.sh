# shellcheck shell=bash
# Sourced by the scripts that take pictures of what a driver program puts on the Wine desktop
# (tests/e2e/tray/screenshot.sh, tests/e2e/docs/pictures.sh, tests/e2e/shell/dense-screen.sh).
#
# run_picture_driver ON_LINE EXE: runs EXE under Wine in the session the environment names and
# hands each line it prints (without its CR) to the caller's function ON_LINE. Where the line asks
# for a picture, ON_LINE takes it and then calls picture_taken, which lets the driver go on (an
# empty line on its input). A line "failed: ..." ends the reading. The driver's exit status is
# left in driver_status. (Called as a plain command, not in a condition, so that a failing step
# of ON_LINE ends the calling script as it would without this function.)
# shellcheck disable=SC2034  # driver_status is read by the caller
run_picture_driver() {
  local on_line=$1 exe=$2 line pid
  coproc driver { wine "$exe" 2>&1; }
  # shellcheck disable=SC2154  # set by coproc
  pid=$driver_PID
  while IFS= read -r line <&"${driver[0]}"; do
    line=${line%$'\r'}
    "$on_line" "$line"
    [[ $line != failed:* ]] || break
  done
  driver_status=0
  wait "$pid" || driver_status=$?
}

picture_taken() {
  echo >&"${driver[1]}"
}
