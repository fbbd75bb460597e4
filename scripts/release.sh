#!/usr/bin/env bash
# Builds a release from the committed tree (HEAD, exported into a fresh folder, so nothing of the
# working tree or an earlier build gets in) and writes into dist/:
#   TQ-Quilvex-<version>-win64.zip    the portable program: quilvex.exe, the .lng files,
#                                     README.txt, LICENSE.txt
#   TQ-Quilvex-<version>-setup.exe    the per-user installer (installer/quilvex.nsi)
#   SHA256SUMS                        checksums of both
# <version> is the file version of quilvex.exe's version resource (res/app.rc), trimmed as the
# About box shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "note: the working tree has uncommitted changes; the release is built from HEAD without them" >&2
fi
work=build/release
rm -rf "$work"
mkdir -p "$work/src"
git archive HEAD | tar -x -C "$work/src"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH

cmake -S "$work/src" -B "$work/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/$work/src/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$work/win" --target quilvex
python3 "$work/src/scripts/package.py" --exe "$work/win/quilvex.exe" --out dist \
  --source "$work/src"
echo "release of $(git rev-parse --short HEAD) in dist/:"
(cd dist && ls -l TQ-Quilvex-* SHA256SUMS && sha256sum --check --strict SHA256SUMS)
