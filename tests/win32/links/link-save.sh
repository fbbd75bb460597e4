#!/usr/bin/env bash
# Makes a Unix symbolic link for a settings file inside the build's Wine prefix, runs the link
# test under Wine, and checks that the link is still a link pointing to the saved file.
#
#   link-save.sh <build folder> <test exe>
set -u
build=$1
exe=$2
# shellcheck disable=SC1091
. "$build/wine-env.sh"
root="$WINEPREFIX/drive_c/quilvex-link-test"
rm -rf "$root"
mkdir -p "$root/sync" "$root/settings"
printf 'old' >"$root/sync/quilvex.ini"
ln -s ../sync/quilvex.ini "$root/settings/quilvex.ini"

status=0
wine "$exe" || status=1
if [ ! -L "$root/settings/quilvex.ini" ]; then
  echo "FAIL: the save replaced the link with a plain file" >&2
  status=1
elif [ "$(readlink "$root/settings/quilvex.ini")" != ../sync/quilvex.ini ]; then
  echo "FAIL: the link points elsewhere now" >&2
  status=1
fi
if ! grep -q 'LanguageID=1049' "$root/sync/quilvex.ini"; then
  echo "FAIL: the file the link points to was not saved" >&2
  status=1
fi
rm -rf "$root"
exit $status
