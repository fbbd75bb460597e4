#!/usr/bin/env bash
# Reads the import table of a built executable with the cross objdump and fails when it imports
# a DLL the system does not protect, or a function that Windows 7 does not have (the executable
# would then not start there: "entry point not found"). Newer functions are looked up at run time.
#
#   check-imports.sh <objdump> <exe>
set -u
objdump=$1
exe=$2

# DLLs imported at load time: the known DLLs the system always loads from its own folder. msvcrt
# is the C library the mingw runtime links against; it is a known DLL too. comctl32 is not among
# them: it is loaded when the settings window is first made, so a copy waiting in the
# notification area does not carry it.
allowed_dlls='^(kernel32|user32|gdi32|advapi32|shell32|msvcrt)\.dll$'

# Functions newer than Windows 7 that a Win32 program of this kind might reach for: the DPI
# functions of Windows 8.1 and 10, and the kernel functions of Windows 8 and later.
newer_functions='ForDpi$|^GetDpiFor|DpiAwareness|DpiHosting|DpiChangeBehavior|PerMonitorDPI$'
newer_functions+='|^EnableNonClientDpiScaling$|^GetSystemDpiForProcess$|^InheritWindowMonitor$'
newer_functions+='|^(Set|Add|Remove)D(efaultD)?llDirector(y|ies)$|^AddDllDirectory$'
newer_functions+='|^GetSystemTimePreciseAsFileTime$|^WaitOnAddress$|^WakeByAddress'
newer_functions+='|^CreateFile2$|^(Set|Get)ThreadDescription$|^(Set|Get)ProcessMitigationPolicy$'
newer_functions+='|^GetCurrentThreadStackLimits$|^EnableMouseInPointer$|^GetPointer'
newer_functions+='|^(Register|Unregister)PointerInputTarget$|^GetCurrentPackage'

listing=$("$objdump" -p "$exe") || { echo "cannot read $exe" >&2; exit 1; }
imports=$(printf '%s\n' "$listing" | awk '
  /^\tDLL Name: / { dll = $3; print "DLL " dll; next }
  dll != "" && /^\t[0-9a-f]+\t *[0-9]+ / { print "FN " dll " " $3 }
  /^ [0-9a-f]+\t/ { dll = "" }')

if [ -z "$imports" ]; then
  echo "no import table found in $exe" >&2
  exit 1
fi

status=0
while read -r kind dll fn; do
  lower=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
  if [ "$kind" = DLL ]; then
    echo "imports $lower"
    if ! [[ $lower =~ $allowed_dlls ]]; then
      echo "FAIL: $lower is not a DLL the system protects; load it at run time from the system folder" >&2
      status=1
    fi
  elif [[ $fn =~ $newer_functions ]]; then
    echo "FAIL: $lower!$fn is newer than Windows 7; look it up at run time" >&2
    status=1
  fi
done <<<"$imports"
[ "$status" = 0 ] && echo "$(printf '%s\n' "$imports" | grep -c '^FN') functions, none newer than Windows 7"
exit $status
