# Sourced by the self-tests of the checking scripts: `expect pass|fail "what"` runs the script
# $script on the tree $tmp/t as it stands, says ok or FAILED with the script's output, and counts
# the failures in $failures.
failures=0
expect() {
  local want=$1 what=$2 got=pass
  "$script" "$tmp/t" >"$tmp/out" 2>&1 || got=fail
  if [ "$got" != "$want" ]; then
    echo "FAILED: $what: expected $want, got $got"
    cat "$tmp/out"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}
