#!/usr/bin/env bash
# What the program says when it cannot do its job: no display to open a
# window on, and a screenshot that cannot be written.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

# No display: one "Error: " line and exit code 1.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$build/ulmora-zip" 2> "$work/stderr"
code=$?
set -e
if [ "$code" -ne 1 ] || ! head -n1 "$work/stderr" | grep -q '^Error: '; then
  echo "without a display: exit $code, stderr:"; cat "$work/stderr"; exit 1
fi

# A screenshot into a folder that does not exist: a "screenshot: " line, and
# the window still closes normally.
set +e
timeout 120 xvfb-run -a "$build/ulmora-zip" --screenshot "$work/missing/shot.png" 2> "$work/stderr"
code=$?
set -e
if [ "$code" -ne 0 ] || ! grep -q '^screenshot: .*missing/shot.png' "$work/stderr"; then
  echo "unwritable screenshot: exit $code, stderr:"; cat "$work/stderr"; exit 1
fi
echo "error paths checked"
