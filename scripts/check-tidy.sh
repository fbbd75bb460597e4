#!/usr/bin/env bash
# clang-tidy, configured by .clang-tidy, with a build's compile commands:
#   scripts/check-tidy.sh [build/host]        the portable core (host build)
#   scripts/check-tidy.sh build/win win32     win32/ and the *_win.cpp files (cross build)
# For the cross build clang parses as the mingw-w64 target: the Windows and C runtime headers of
# the mingw sysroot, the C++ library headers of the cross g++; clang's own built-in headers stand
# in for g++'s (g++'s intrinsics headers use builtins clang does not have).
#
# Every file is checked by a clang-tidy process of its own, as many at a time as there are
# processors (QUILVEX_TIDY_JOBS to choose). A file that passed is recorded in the build tree
# (tidy-passed/) with a digest of all that went into its check: its compile command, the contents
# of the project files the build's dependency log says it includes (itself among them), the
# size and time of the system headers it includes, every .clang-tidy of the tree, this script
# with its arguments and the clang-tidy version. A file whose digest is what was recorded is not checked again. A
# file the dependency log does not know (never built, or changed since its last build) is always
# checked, and a fresh build tree has no records: there every file is checked. QUILVEX_TIDY_ALL=1
# checks every file whatever was recorded.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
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
[ -n "$files" ] || { echo "clang-tidy ($part): no sources found" >&2; exit 1; }
buildAbs=$(cd "$build" && pwd)
records="$buildAbs/tidy-passed/$part"
mkdir -p "$records"
jobs=${QUILVEX_TIDY_JOBS:-$(nproc)}

# What is the same for every file of this run. Every .clang-tidy of the tree counts (a folder's
# own file changes what is checked there), by its name and its contents: a change to any of them
# has every file checked again.
common=$( {
  clang-tidy --version
  printf '%s\n' "$part" "${args[@]}"
  find . -path ./build -prune -o -name .clang-tidy -type f -print | LC_ALL=C sort |
    while IFS= read -r config; do
      echo "$config"
      cat "$config"
    done
  cat "$0"
} | sha1sum | cut -d' ' -f1)

# "file<TAB>digest" for every file; the digest is empty where the build tree cannot tell what the
# file includes (no compile command, no entry in ninja's dependency log, or a stale one: the
# source changed since it was built). One process, one reading of the log, for all files.
# shellcheck disable=SC2086
digests=$(python3 - "$buildAbs" "$root" "$common" $files <<'EOF'
import hashlib, json, os, shlex, subprocess, sys
build, root, common, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
commands = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    words = shlex.split(entry["command"])
    if "-o" in words:
        commands[os.path.realpath(entry["file"])] = (words[words.index("-o") + 1], entry["command"])
wanted = {f: commands.get(os.path.realpath(f)) for f in files}
objects = [c[0] for c in wanted.values() if c]
log = subprocess.run(["ninja", "-C", build, "-t", "deps"] + objects, capture_output=True,
                     text=True).stdout if objects else ""
deps, current = {}, None
for line in log.splitlines():
    if line and not line.startswith(" "):
        name, _, rest = line.partition(": ")
        current = name if "(VALID)" in rest else None
        if current:
            deps[current] = []
    elif line.strip() and current:
        deps[current].append(line.strip())
for f in files:
    c = wanted[f]
    if not c or c[0] not in deps:
        print(f + "\t")
        continue
    h = hashlib.sha1((common + "\n" + c[1] + "\n").encode())
    for dep in deps[c[0]]:
        path = dep if os.path.isabs(dep) else os.path.join(build, dep)
        h.update(path.encode() + b"\n")
        try:
            if path.startswith(root + "/"):
                with open(path, "rb") as stream:
                    h.update(hashlib.sha1(stream.read()).digest())
            else:
                st = os.stat(path)
                h.update(f"{st.st_size} {st.st_mtime_ns}".encode())
        except OSError:
            h.update(b"missing")
    print(f + "\t" + h.hexdigest())
EOF
)

# The dependency log has been read: a build may write it again from now on (a reader of the log
# while ninja appends to it may cut off the record being written). QUILVEX_TIDY_LOG_READ names a
# file made at this point, for a caller that builds while the check runs.
if [ -n "${QUILVEX_TIDY_LOG_READ:-}" ]; then touch "$QUILVEX_TIDY_LOG_READ"; fi

record_of() { echo "$records/${1//\//_}"; }

# One file: its output is shown only when it fails, whole, so that parallel runs do not mix.
check_one() {
  local file=$1 sum=$2 out
  if out=$(clang-tidy -p "$build" --quiet "${args[@]}" "$file" 2>&1); then
    [ -z "$sum" ] || echo "$sum" >"$(record_of "$file")"
  else
    rm -f "$(record_of "$file")"
    printf '%s\n' "$out"
    return 1
  fi
}

todo=()
sums=()
unchanged=0
while IFS=$'\t' read -r file sum; do
  record=$(record_of "$file")
  if [ "${QUILVEX_TIDY_ALL:-0}" != 1 ] && [ -n "$sum" ] && [ -f "$record" ] &&
    [ "$(<"$record")" = "$sum" ]; then
    unchanged=$((unchanged + 1))
  else
    todo+=("$file")
    sums+=("$sum")
  fi
done <<<"$digests"

failed=0
running=0
for i in "${!todo[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=$((failed + 1))
    running=$((running - 1))
  fi
  check_one "${todo[$i]}" "${sums[$i]}" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=$((failed + 1))
  running=$((running - 1))
done

total=$(echo "$files" | wc -l)
if [ "$failed" -gt 0 ]; then
  echo "clang-tidy ($part): $failed of $total files with findings" >&2
  exit 1
fi
echo "clang-tidy ($part): $total files clean (${#todo[@]} checked by up to $jobs processes," \
  "$unchanged unchanged since they passed)"
