#!/usr/bin/env bash
# clang-tidy over the portable core, with the host build's compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/host}
files=$( (ls engine/*.cpp settings/*.cpp i18n/*.cpp; ls ui/*.cpp | grep -v '_win\.cpp$') 2>/dev/null)
# shellcheck disable=SC2086
clang-tidy -p "$build" --quiet $files
echo "clang-tidy: $(echo "$files" | wc -l) files clean"
