#!/usr/bin/env bash
# The layer check against small trees: a clean one passes, and each planted fault fails it.
set -euo pipefail
script="$(cd "$(dirname "$0")/../../.." && pwd)/scripts/check-portable.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

clean() {  # a small tree that keeps every rule
  rm -rf "$tmp/t"
  mkdir -p "$tmp/t"/{base,engine,settings,i18n,ui,win32,app}
  echo '#include <string>' >"$tmp/t/base/Error.h"
  echo '#include "base/Error.h"' >"$tmp/t/engine/Slots.h"
  printf '#include "base/Error.h"\n#include "engine/Slots.h"\n' >"$tmp/t/settings/File.h"
  echo '#include "base/Error.h"' >"$tmp/t/i18n/Lang.h"
  echo '#include "engine/Slots.h"' >"$tmp/t/ui/Layout.h"
  printf '#include <windows.h>\n#include "ui/Layout.h"\n#include "win32/Text.h"\n' \
    >"$tmp/t/ui/Rows_win.cpp"
  printf '#include <windows.h>\n#include "base/Error.h"\n' >"$tmp/t/win32/Text.h"
  printf '#include "ui/Layout.h"\n#include "win32/Text.h"\n' >"$tmp/t/app/Main.cpp"
}

# shellcheck source=tests/unit/layers/expect.sh
. "$(dirname "$0")/expect.sh"

clean
expect pass "a tree with every include pointing down"

cases=(
  "engine/Slots.h|#include <windows.h>|Windows header in engine/"
  "settings/File.h|#include \"win32/Text.h\"|settings/ includes win32/"
  "i18n/Lang.h|#include \"ui/Layout.h\"|i18n/ includes ui/"
  "base/Error.h|#include \"engine/Slots.h\"|base/ includes engine/"
  "win32/Text.h|#include \"ui/Layout.h\"|win32/ includes ui/"
  "ui/Layout.h|#include \"win32/Text.h\"|portable ui/ includes win32/"
  "ui/Layout.h|#  include <commctrl.h>|portable ui/ includes a Windows header"
  "ui/Rows_win.cpp|#include \"app/Main.h\"|ui/ includes app/"
  "engine/Text.h|#include <string>|a header name in two folders"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line what <<<"$c"
  clean
  echo "$line" >>"$tmp/t/$file"
  expect fail "$what"
done
[ "$failures" = 0 ]
