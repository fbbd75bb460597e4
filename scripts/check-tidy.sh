#!/usr/bin/env bash
# clang-tidy, configured by .clang-tidy, with a build's compile commands:
#   scripts/check-tidy.sh [build/host]        the portable core (host build)
#   scripts/check-tidy.sh build/win win32     win32/ and the *_win.cpp files (cross build)
# For the cross build clang parses as the mingw-w64 target: the Windows and C runtime headers of
# the mingw sysroot, the C++ library headers of the cross g++; clang's own built-in headers stand
# in for g++'s (g++'s intrinsics headers use builtins clang does not have).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/host}
part=${2:-core}
args=()
if [ "$part" = win32 ]; then
  files=$( (ls win32/*.cpp ui/*_win.cpp app/*_win.cpp) 2>/dev/null)
  gxx=$(command -v x86_64-w64-mingw32-g++-posix)
  cxxdir=$(dirname "$("$gxx" -print-libgcc-file-name)")/include/c++
  # The Win32 API passes handles and pointers in integers (HMENU ids, WPARAM, LPARAM, subclass
  # data): performance-no-int-to-ptr would flag every message handler.
  args=(--checks=-performance-no-int-to-ptr
        --extra-arg-before=--target=x86_64-w64-windows-gnu --extra-arg=-nostdinc++
        "--extra-arg=-isystem$cxxdir" "--extra-arg=-isystem$cxxdir/x86_64-w64-mingw32"
        "--extra-arg=-isystem$cxxdir/backward")
else
  files=$( (ls base/*.cpp engine/*.cpp settings/*.cpp i18n/*.cpp; ls ui/*.cpp | grep -v '_win\.cpp$') 2>/dev/null)
fi
# shellcheck disable=SC2086
clang-tidy -p "$build" --quiet "${args[@]}" $files
echo "clang-tidy ($part): $(echo "$files" | wc -l) files clean"
