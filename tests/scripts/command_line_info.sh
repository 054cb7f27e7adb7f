#!/usr/bin/env bash
# --help and --version answer on standard output without a display; uz-bench
# without arguments lists every subcommand.
set -euo pipefail
build=$1
out=$(mktemp)
trap 'rm -f "$out"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY "$build/ulmora-zip" --help > "$out"
grep -q -- '--extract-here' "$out"
grep -q -- '--compress' "$out"
env -u DISPLAY -u WAYLAND_DISPLAY "$build/ulmora-zip" --version > "$out"
grep -Eqx 'Ulmora Zip [0-9]+\.[0-9]+\.[0-9]+' "$out"

"$build/uz-bench" > "$out"
for command in list test extract compress estimate; do
  grep -q "uz-bench $command " "$out" || { echo "uz-bench usage lacks $command"; exit 1; }
done
echo "command line info: ok"
