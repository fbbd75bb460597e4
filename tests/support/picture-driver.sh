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
#
# The reading ends when the driver has ended, not at the end of its output: a Wine process that
# its start brought up (the session's desktop or a service) may hold the pipe until the session
# ends, and the reading would then wait for it.
# shellcheck disable=SC2034  # driver_status is read by the caller
run_picture_driver() {
  local on_line=$1 exe=$2 line pending="" pid reader got limit=1
  coproc driver { wine "$exe" 2>&1; }
  # shellcheck disable=SC2154  # set by coproc
  pid=$driver_PID
  # A reading end of its own: bash closes the coprocess's when it has ended.
  exec {reader}<&"${driver[0]}"
  while true; do
    got=0
    IFS= read -r -t "$limit" line <&"$reader" || got=$?
    if [ "$got" -eq 0 ]; then
      line=${pending}${line%$'\r'}
      pending=""
      "$on_line" "$line"
      [[ $line != failed:* ]] || break
      continue
    fi
    pending+=$line  # a line cut by the time limit goes on at the next reading
    # The end of the output, or nothing more within a moment once the driver has ended.
    if [ "$got" -le 128 ] || [ "$limit" != 1 ]; then break; fi
    # Once the driver has ended, what it printed last is read without waiting for the end.
    kill -0 "$pid" 2>/dev/null || limit=0.5
  done
  exec {reader}<&-
  driver_status=0
  wait "$pid" || driver_status=$?
}

picture_taken() {
  echo >&"${driver[1]}"
}
