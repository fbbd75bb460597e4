#!/usr/bin/env bash
# The portable core (engine/, settings/, i18n/ and the ui/ files not named *_win.*) must build
# without the Windows headers; it talks to the system only through the interfaces it declares.
set -euo pipefail
cd "$(dirname "$0")/.."
hits=$( (ls engine/* settings/* i18n/* 2>/dev/null; ls ui/* 2>/dev/null | grep -v '_win\.') |
  xargs -r grep -l -i -E '#[[:space:]]*include[[:space:]]*[<"](windows|winuser|winbase|windef|shlobj|commctrl|shellapi)\.h' || true)
if [ -n "$hits" ]; then
  echo "Windows headers in the portable core:"; echo "$hits"; exit 1
fi
echo "portable core: no Windows headers"
