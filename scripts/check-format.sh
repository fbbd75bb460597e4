#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes of it.
# The tree to check is the repository, or the git checkout given (the self-test uses small ones).
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
files=$(git ls-files -co --exclude-standard -- '*.cpp' '*.h' 2>/dev/null | grep -v '^build/' || true)
# No sources means the listing went wrong (not a git checkout, a bad pattern): that is no pass.
[ -n "$files" ] || { echo "format: no sources found" >&2; exit 1; }
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
echo "format: $(echo "$files" | wc -l) files clean"
