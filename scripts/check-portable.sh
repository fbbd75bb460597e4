#!/usr/bin/env bash
# The layer check: every project include ("folder/name.h") of the program's folders follows the
# table below, the portable layers include no Windows header, the views of the settings window
# include no other view, and no header name is in two folders.
# The tree to check is the repository, or the folder given (the self-test plants faults in one).
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# The allowed graph. A layer is a folder, except that ui/ is two: `ui` its portable files, `ui_win`
# its Win32 side (the files named *_win.*). A file may include its own layer and the layers listed
# after it; "windows" says whether it may include the Windows headers.
#   layer    windows  may include
layers='
base       no       -
engine     no       base
settings   no       engine base
i18n       no       base
ui         no       engine settings i18n base
win32      yes      engine base
res        yes      -
ui_win     yes      ui win32 engine settings i18n res base
app        yes      ui_win ui win32 engine settings i18n base
'

# The views of the settings window and the tray: each is shown by the window and knows no other.
# A view's Win32 header (ui/<view>_win.h) is included by its own files and by the composers alone.
views='ToolBar MethodBox SlotRows HotKeyMarks TrayIcon TrayMenu'
# The main window, the settings view (tool bar, method box, rows, marks) and the tray
# controller (icon, menu) compose the views.
composers='MainWindow SettingsView TrayController'

windows='#[[:space:]]*include[[:space:]]*[<"](windows|winuser|winbase|windef|shlobj|commctrl|shellapi|shlwapi|psapi)\.h'

fail=0
report() { echo "$1:"; echo "$2" | sed 's/^/  /'; fail=1; }

folders=$(echo "$layers" | awk 'NF { print $1 }' | grep -v '^ui_win$')
# shellcheck disable=SC2086
files=$(for d in $folders; do ls "$d"/*.h "$d"/*.cpp 2>/dev/null || true; done)

if [ -n "$files" ]; then
  # shellcheck disable=SC2086
  hits=$(grep -l -i -E "$windows" $files | awk -v layers="$layers" '
    BEGIN { n = split(layers, rows, "\n")
            for (i = 1; i <= n; i++) { split(rows[i], w, " "); if (w[2] == "no") portable[w[1]] = 1 } }
    { layer = $0 ~ /^ui\/.*_win\./ ? "ui_win" : substr($0, 1, index($0, "/") - 1)
      if (layer in portable) print }' || true)
  [ -z "$hits" ] || report "Windows headers in a portable layer" "$hits"

  # "file:target" for every project include, judged by the table, the views and the composers.
  # shellcheck disable=SC2086
  findings=$({ grep -H -o -E '#[[:space:]]*include[[:space:]]*"[^"]+"' $files || true; } |
    sed -E 's/:#[[:space:]]*include[[:space:]]*"([^"]+)"$/:\1/' |
    awk -v layers="$layers" -v views="$views" -v composers="$composers" '
      function layer(path) {
        if (path ~ /^ui\/[^\/]*_win\./) return "ui_win"
        return index(path, "/") ? substr(path, 1, index(path, "/") - 1) : ""
      }
      function unit(path,  name) {  # ui/SlotRows_win.cpp -> SlotRows
        name = path; sub(/^.*\//, "", name); sub(/(_win)?\.[a-z]+$/, "", name); return name
      }
      BEGIN {
        n = split(layers, rows, "\n")
        for (i = 1; i <= n; i++) {
          m = split(rows[i], w, " ")
          for (j = 3; j <= m; j++) if (w[j] != "-") may[w[1], w[j]] = 1
        }
        split(views, v, " "); for (i in v) view[v[i]] = 1
        split(composers, c, " "); for (i in c) composer[c[i]] = 1
      }
      {
        file = substr($0, 1, index($0, ":") - 1); target = substr($0, index($0, ":") + 1)
        from = layer(file); to = layer(target)
        if (from != to && !((from, to) in may))
          print "up\t" file " -> " target " (" from " may not include " (to == "" ? "a file outside the layers" : to) ")"
        if (to == "ui_win" && target ~ /_win\.h$/ && (unit(target) in view) &&
            unit(target) != unit(file) && !(unit(file) in composer))
          print "side\t" file " -> " target
      }')
  hits=$(echo "$findings" | sed -n 's/^up\t//p')
  [ -z "$hits" ] || report "includes the layer table does not allow" "$hits"
  hits=$(echo "$findings" | sed -n 's/^side\t//p')
  [ -z "$hits" ] || report "a view includes another view" "$hits"
fi

# One header name in one folder only.
# shellcheck disable=SC2086
dups=$(for d in $folders; do ls "$d"/*.h 2>/dev/null || true; done | xargs -r -n1 basename |
  sort | uniq -d)
[ -z "$dups" ] || report "header names in two folders" "$dups"

[ "$fail" = 0 ] || exit 1
echo "layers: every include follows the layer table; no view includes another"
