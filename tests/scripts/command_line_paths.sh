#!/usr/bin/env bash
# Names typed on the command line are taken from the folder the program was
# started in: a bare name, ./x, ../x, blanks and accents, and names starting
# with "-" after "--". "--extract-here project-1.0.tar.gz" typed in the
# archive's own folder once aborted with nothing extracted.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/config/ulmora-zip/0.2" "$work/bin" "$work/src/project-1.0" "$work/here/sub"
printf '{"lang":"En","open_folder_after":false}' > "$work/config/ulmora-zip/0.2/settings.json"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
echo "main" > "$work/src/project-1.0/main.c"
echo "só texto" > "$work/src/nota.txt"
tar -C "$work/src" -czf "$work/here/project-1.0.tar.gz" project-1.0
gzip -c "$work/src/nota.txt" > "$work/here/nota.txt.gz"
(cd "$work/src" && 7z a -bd -y "$work/here/Relatório ção.zip" nota.txt > /dev/null)
(cd "$work/src" && 7z a -bd -y "$work/here/-dash.7z" nota.txt > /dev/null)

ulmora() {  # ulmora FOLDER ARGS...: the program started in FOLDER
  local folder=$1
  shift
  (cd "$folder" && XDG_CONFIG_HOME="$work/config" PATH="$work/bin:$PATH" timeout 120 \
    xvfb-run -a "$build/ulmora-zip" --screenshot shot.png "$@" > "$work/log" 2>&1) ||
    { cat "$work/log"; echo "the program failed: $*"; exit 1; }
}
expect_file() {  # expect_file PATH TEXT
  [ "$(cat "$1" 2>/dev/null)" = "$2" ] || { echo "missing or wrong: $1"; ls -R "$work/here"; exit 1; }
}

ulmora "$work/here" --extract-here project-1.0.tar.gz
expect_file "$work/here/project-1.0/main.c" main
ulmora "$work/here" --extract-here ./nota.txt.gz
expect_file "$work/here/nota.txt" "só texto"
ulmora "$work/here/sub" --extract-here "../Relatório ção.zip"
expect_file "$work/here/Relatório ção/nota.txt" "só texto"
ulmora "$work/here" --extract-here -dash.7z
expect_file "$work/here/-dash/nota.txt" "só texto"
# Opened archives go to the history as whole paths.
ulmora "$work/here/sub" -- ../-dash.7z
grep -qF "\"$work/here/sub/../-dash.7z\"" "$work/config/ulmora-zip/0.2/settings.json" ||
  { cat "$work/config/ulmora-zip/0.2/settings.json"; echo "the opened archive is not in the history as a whole path"; exit 1; }
echo "command line paths: ok"
