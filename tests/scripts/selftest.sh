#!/usr/bin/env bash
# Runs the program's self-test in a fresh folder; passes only when it exits
# with 0 and its report ends with the OK verdict.
set -u
build="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/ulmora-zip" --selftest "$dir/run"
status=$?
report="$dir/run/selftest.txt"
if [ "$status" -ne 0 ] || [ "$(tail -n 1 "$report" 2>/dev/null)" != "RESULTADO: OK" ]; then
  echo "self-test failed (exit $status):"
  cat "$report" 2>/dev/null
  exit 1
fi
