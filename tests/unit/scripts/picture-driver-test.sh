#!/usr/bin/env bash
# The picture drivers' reading (tests/support/picture-driver.sh) against a stand-in for Wine: a
# driver that asks for a picture and waits for the answer, prints a last line, ends with its own
# status, and leaves a process behind that still holds its output (as a program the driver
# started may). The reading must hand over every line, answer the picture, and end with the
# driver, not with the process left behind.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../../.." && pwd)"
tmp=$(mktemp -d)
trap 'pkill -f "$tmp/left-behind" 2>/dev/null || true; rm -rf "$tmp"' EXIT

cat >"$tmp/wine" <<SH
#!/usr/bin/env bash
bash -c 'exec -a "$tmp/left-behind" sleep 60' &
echo "shot"
IFS= read -r answer
printf 'after the picture\r\n'
printf 'last'
printf ' line\n'
exit 3
SH
chmod +x "$tmp/wine"

# shellcheck disable=SC2016  # the script is run by the inner bash
out=$(PATH="$tmp:$PATH" timeout 20 bash -c '
  . "$1/tests/support/picture-driver.sh"
  on_line() {
    echo "line: $1"
    if [ "$1" = shot ]; then picture_taken; fi
  }
  start=$SECONDS
  run_picture_driver on_line driver.exe
  echo "status: $driver_status"
  echo "seconds: $((SECONDS - start))"
' _ "$repo") || { echo "FAIL: the reading did not end with the driver (status $?)"; exit 1; }

expected=$'line: shot\nline: after the picture\nline: last line\nstatus: 3'
if [ "$(sed '/^seconds:/d' <<<"$out")" != "$expected" ]; then
  printf 'FAIL: the reading handed over\n%s\nexpected\n%s\n' "$out" "$expected"
  exit 1
fi
seconds=$(sed -n 's/^seconds: //p' <<<"$out")
if [ "$seconds" -ge 10 ]; then
  echo "FAIL: the reading ended after $seconds s, with the process left behind"
  exit 1
fi
echo "the reading ended with the driver after $seconds s"
