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
    >"$tmp/t/ui/SlotRows_win.cpp"
  echo '#include <windows.h>' >"$tmp/t/ui/SlotRows_win.h"
  echo '#include <windows.h>' >"$tmp/t/ui/ToolBar_win.h"
  echo '#include "win32/Text.h"' >"$tmp/t/ui/AutoRun_win.h"
  # The window composes the views; a view may use a Win32 ui/ file that is not a view.
  printf '#include "ui/SlotRows_win.h"\n#include "ui/ToolBar_win.h"\n' >"$tmp/t/ui/MainWindow_win.h"
  echo '#include "ui/AutoRun_win.h"' >"$tmp/t/ui/ToolBar_win.cpp"
  printf '#include <windows.h>\n#include "base/Error.h"\n#include "engine/Slots.h"\n' \
    >"$tmp/t/win32/Text.h"
  printf '#include "ui/MainWindow_win.h"\n#include "win32/Text.h"\n' >"$tmp/t/app/Main.cpp"
}

# shellcheck source=tests/support/expect.sh
. "$(dirname "$0")/../../support/expect.sh"

clean
expect pass "a tree with every include pointing down"
echo '#include "ui/SlotRows_win.h"' >"$tmp/t/ui/SettingsView_win.h"
expect pass "the settings view composes its views"

cases=(
  "engine/Slots.h|#include <windows.h>|Windows header in engine/"
  "settings/File.h|#include \"win32/Text.h\"|settings/ includes win32/"
  "i18n/Lang.h|#include \"ui/Layout.h\"|i18n/ includes ui/"
  "base/Error.h|#include \"engine/Slots.h\"|base/ includes engine/"
  "win32/Text.h|#include \"ui/Layout.h\"|win32/ includes ui/"
  "ui/Layout.h|#include \"win32/Text.h\"|portable ui/ includes win32/"
  "ui/Layout.h|#  include <commctrl.h>|portable ui/ includes a Windows header"
  "ui/SlotRows_win.cpp|#include \"app/Main.h\"|ui/ includes app/"
  "engine/Text.h|#include <string>|a header name in two folders"
  "engine/Slots.h|#include \"settings/File.h\"|engine/ includes settings/"
  "settings/File.h|#include \"i18n/Lang.h\"|settings/ includes i18n/"
  "i18n/Lang.h|#include \"engine/Slots.h\"|i18n/ includes engine/"
  "win32/Text.h|#include \"settings/File.h\"|win32/ includes settings/"
  "ui/Layout.h|#include \"ui/SlotRows_win.h\"|portable ui/ includes the Win32 side of ui/"
  "engine/Slots.h|#include \"tests/unit/Fakes.h\"|engine/ includes a folder outside the layers"
  "ui/SlotRows_win.cpp|#include \"ui/ToolBar_win.h\"|a view includes another view"
  "ui/ToolBar_win.h|#include \"ui/SlotRows_win.h\"|a view's header includes another view"
  "ui/MethodBox_win.cpp|#include \"ui/SlotRows_win.h\"|the method box includes the rows"
  "app/Main.cpp|#include \"ui/SlotRows_win.h\"|app/ reaches past the window into a view"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line what <<<"$c"
  clean
  echo "$line" >>"$tmp/t/$file"
  expect fail "$what"
done
[ "$failures" = 0 ]
