#!/usr/bin/env bash
# "Extract here" in the real window with the real engine, on archives made by
# other tools: every byte lands in the folder named after the archive (or
# beside it when the archive has its own top folder), the result window shows,
# and a second run over the same files asks before it writes anything.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${SCREENSHOT_KEEP:-}  # a folder to keep the pictures in, for looking at them

mkdir -p "$work/config/ulmora-zip/0.2" "$work/bin"
printf '{"lang":"En"}' > "$work/config/ulmora-zip/0.2/settings.json"
# The file manager the program opens when done: a note of what it was asked.
printf '#!/bin/sh\necho "$1" >> "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

run() {  # run NAME ARCHIVE: extract here, keep the picture as NAME.png
  XDG_CONFIG_HOME="$work/config" PATH="$work/bin:$PATH" timeout 120 \
    xvfb-run -a "$build/ulmora-zip" --extract-here "$2" --screenshot "$work/$1.png"
  [ -s "$work/$1.png" ] || { echo "no picture for $1"; exit 1; }
  [ -n "$keep" ] && cp "$work/$1.png" "$keep/" || true
}
# The windows sit in the middle, away from the bars: the colours there.
colours() {  # colours NAME has:RRGGBB:what lacks:RRGGBB:what ...
  local name=$1
  shift
  python3 "$here/window_colours.py" "$work/$name.png" 200,100,720,520 "$@"
}

# Python's zipfile: loose files, a nested folder, binary data, an empty file
# and a name with accents.
mkdir -p "$work/src/bundle/docs/deep"
cd "$work/src/bundle"
python3 - <<'PY'
import os, zipfile
files = {"readme.txt": b"hello\n", "docs/deep/data.dat": os.urandom(300000),
         "docs/empty.txt": b"", "docs/relatório.md": "ção\n".encode()}
with zipfile.ZipFile("../../bundle.zip", "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in files.items():
        open(name, "wb").write(data)
        z.write(name)
PY
cd "$work"

run done "$work/bundle.zip"
diff -r "$work/src/bundle" "$work/bundle" || { echo "extracted files differ"; exit 1; }
colours done has:22c55e:"done badge"
grep -qx "$work/bundle" "$work/opened" || { echo "the folder was not opened: $(cat "$work/opened" 2>/dev/null)"; exit 1; }

# The 7z tool, with everything under a top folder named like the archive:
# extracted beside the archive, not nested twice.
mkdir -p "$work/tree/project/src"
head -c 200000 /dev/urandom > "$work/tree/project/src/blob"
echo "main" > "$work/tree/project/main.c"
(cd "$work/tree" && 7z a -bd -y "$work/project.7z" project > /dev/null)
run project "$work/project.7z"
diff -r "$work/tree/project" "$work/project" || { echo "7z archive extracted wrongly"; exit 1; }
[ ! -e "$work/project/project" ] || { echo "top folder nested twice"; exit 1; }

# Again over the files now there, one of them edited: the overwrite question,
# and nothing is touched before an answer.
echo "my edit" > "$work/bundle/readme.txt"
run ask "$work/bundle.zip"
colours ask has:f59e0b:"overwrite badge" lacks:22c55e:"done badge"
[ "$(cat "$work/bundle/readme.txt")" = "my edit" ] || { echo "a file was replaced without asking"; exit 1; }
# A tarball made by GNU tar is read once: staged beside the archive, then
# moved in; asked about the same way when its files are there already, and
# no staging folder is left either way.
mkdir -p "$work/tarsrc/notes/sub"
echo "note" > "$work/tarsrc/notes/sub/a.txt"
head -c 100000 /dev/urandom > "$work/tarsrc/notes/blob"
(cd "$work/tarsrc/notes" && tar czf "$work/notes.tar.gz" .)
run tarball "$work/notes.tar.gz"
diff -r "$work/tarsrc/notes" "$work/notes" || { echo "tarball extracted wrongly"; exit 1; }
colours tarball has:22c55e:"done badge"
echo "my edit" > "$work/notes/sub/a.txt"
run tarball-ask "$work/notes.tar.gz"
colours tarball-ask has:f59e0b:"overwrite badge" lacks:22c55e:"done badge"
[ "$(cat "$work/notes/sub/a.txt")" = "my edit" ] || { echo "a tarball's file was replaced without asking"; exit 1; }
if ls -a "$work" | grep -q '^\.uz-staging-'; then echo "a staging folder was left"; exit 1; fi
echo "extract here: result window, destinations and overwrite question checked"
