#!/usr/bin/env bash
# The format check against small git checkouts: one without sources, one whose source is as
# clang-format makes it, and one whose source is not, each with the project's .clang-format.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../../.." && pwd)"
script="$repo/scripts/check-format.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# shellcheck source=tests/support/expect.sh
. "$repo/tests/support/expect.sh"

mkdir -p "$tmp/t/base"
git -C "$tmp/t" init -q
cp "$repo/.clang-format" "$tmp/t/"
echo "notes" >"$tmp/t/README.md"
expect fail "a checkout without sources"

printf 'int Twice(int x) {\n  return 2 * x;\n}\n' >"$tmp/t/base/Twice.cpp"
expect pass "a source as clang-format makes it"

printf 'int Twice(int x) { return 2*x; }\n' >"$tmp/t/base/Twice.cpp"
expect fail "a source clang-format would change"

[ "$failures" -eq 0 ]
