#!/usr/bin/env bash
# Builds a release from the committed tree (HEAD, exported into a fresh folder, so nothing of the
# working tree or an earlier build gets in) and writes into dist/:
#   TQ-Quilvex-<version>-win64.zip    the portable program in one folder, "TQ Quilvex":
#                                     quilvex.exe, the .lng files, README.txt, LICENSE.txt
#   TQ-Quilvex-<version>-setup.exe    the per-user installer (installer/quilvex.nsi)
#   SHA256SUMS                        checksums of both
#   winget/                           the winget manifests of the installer
#   scoop/tq-quilvex.json             the Scoop manifest of the zip
# <version> is the file version of quilvex.exe's version resource (the project's version in
# CMakeLists.txt, which the build writes into it from res/app.rc.in), trimmed as the
# About box shows it.
#
# QUILVEX_DOWNLOAD_URL is where the manifests say the two downloads are: a pattern in which
# {version} and {file} stand for the version and the file's name. By default, the project's
# release page: https://www.quilvex.org/releases/{version}/{file}
set -euo pipefail
cd "$(dirname "$0")/.."
default_url='https://www.quilvex.org/releases/{version}/{file}'
QUILVEX_DOWNLOAD_URL=${QUILVEX_DOWNLOAD_URL:-$default_url}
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
  --source "$work/src" --download-url "$QUILVEX_DOWNLOAD_URL"
python3 "$work/src/scripts/check_manifests.py" dist "$work/src/installer/quilvex.nsi"
echo "release of $(git rev-parse --short HEAD) in dist/:"
(cd dist && ls -l TQ-Quilvex-* SHA256SUMS winget scoop && sha256sum --check --strict SHA256SUMS)
