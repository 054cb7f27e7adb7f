#!/usr/bin/env bash
# uz-bench end to end: its figures line, its exit status, and files that
# match what the 7z tool extracts from the same archive.
set -euo pipefail
build=$1
bench="$build/uz-bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/src/sub"
printf 'alpha' > "$work/src/a.txt"
head -c 200000 /dev/urandom > "$work/src/sub/r.bin"
(cd "$work/src" && 7z a -bd -y -psecret "$work/t.7z" a.txt sub >/dev/null)

"$bench" list "$work/t.7z" | grep -q '^op=list format=7z items=3 '
"$bench" test "$work/t.7z" --password secret | grep -q ' files_ok=2 .*errors=0 '
"$bench" extract "$work/t.7z" "$work/ours" --password secret >/dev/null
7z x -bd -y -psecret "-o$work/theirs" "$work/t.7z" >/dev/null
diff -r "$work/ours" "$work/theirs"

# Failures show in the exit status.
if "$bench" test "$work/t.7z" --password wrong >/dev/null 2>&1; then echo "wrong password passed"; exit 1; fi
if "$bench" list "$work/missing.7z" >/dev/null 2>&1; then echo "missing archive passed"; exit 1; fi
if "$bench" extract "$work/t.7z" >/dev/null 2>&1; then echo "usage error passed"; exit 1; fi
"$bench" extract "$work/t.7z" "$work/ours" --password secret --overwrite skip | grep -q ' skipped=2 '
echo "uz-bench: ok"
