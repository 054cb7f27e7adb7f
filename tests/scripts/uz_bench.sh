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

# Lines about items are English unless --lang names another language; the
# figures line is the same in every language.
lines() { "$bench" "$@" 2>&1 >/dev/null || true; }
figures() { "$bench" "$@" 2>/dev/null || true; }
lines test "$work/t.7z" --password wrong | grep -qxF "$work/t.7z: wrong password"
lines test "$work/t.7z" --password wrong --lang es | grep -qxF "$work/t.7z: contraseña incorrecta"
lines --lang pt test "$work/t.7z" --password wrong | grep -qxF "$work/t.7z: senha errada"
figures list "$work/missing.7z" | grep -q '^op=list error=cannot_open '
lines list "$work/missing.7z" --lang es | grep -qF "$work/missing.7z: no se pudo abrir: "
status=0; "$bench" list "$work/t.7z" --lang fr >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "unknown language: exit $status"; exit 1; }

# --items: kind, size, time, mode, target and the path written on disk, from
# a tar made by Python's tarfile.
python3 - "$work/items.tar" <<'PY'
import io, sys, tarfile
with tarfile.open(sys.argv[1], "w", format=tarfile.GNU_FORMAT) as tar:
    def add(name, kind, data=b"", mode=0o640, target=""):
        info = tarfile.TarInfo(name)
        info.type, info.mode, info.mtime, info.linkname = kind, mode, 86400 * 365, target
        info.size = len(data)
        tar.addfile(info, io.BytesIO(data))
    add("dir", tarfile.DIRTYPE, mode=0o700)
    add("dir/f.txt", tarfile.REGTYPE, b"hello")
    add("dir/soft", tarfile.SYMTYPE, mode=0o777, target="f.txt")
    add("dir/hard", tarfile.LNKTYPE, target="dir/f.txt")
    add("../up.txt", tarfile.REGTYPE, b"x")
PY
"$bench" list "$work/items.tar" --items > "$work/items.txt"
printf '%s\n' \
  $'folder\t0\t1971-01-01T00:00:00Z\t0700\t-\tdir' \
  $'file\t5\t1971-01-01T00:00:00Z\t0640\t-\tdir/f.txt' \
  $'link\t5\t1971-01-01T00:00:00Z\t0777\tf.txt\tdir/soft' \
  $'hardlink\t0\t1971-01-01T00:00:00Z\t0640\tdir/f.txt\tdir/hard' \
  $'file\t1\t1971-01-01T00:00:00Z\t0640\t-\tup.txt' | diff - "$work/items.txt"
if "$bench" test "$work/items.tar" --items >/dev/null 2>&1; then echo "--items outside list passed"; exit 1; fi

# With no locale in the environment, names without an encoding flag (Info-ZIP
# on Linux) still decode as UTF-8.
mkdir -p "$work/cafe"
printf x > "$work/cafe/café.txt"
(cd "$work/cafe" && zip -q ../cafe.zip café.txt)
env -u LANG -u LC_ALL -u LC_CTYPE "$bench" list "$work/cafe.zip" --items | grep -q $'\tcafé.txt$'
LANG=C LC_ALL=C "$bench" list "$work/cafe.zip" --items | grep -q $'\tcafé.txt$'
# compress: an existing destination is refused (exit 1, one line) unless
# --replace; malformed arguments give the usage and exit 2; sizes take k/M/G.
printf 'old' > "$work/exists.7z"
status=0; "$bench" compress 7z 5 "$work/exists.7z" "$work/src" >/dev/null 2>"$work/err" || status=$?
[ "$status" = 1 ] && [ "$(wc -l < "$work/err")" = 1 ] && [ "$(cat "$work/exists.7z")" = old ] || { echo "existing destination replaced"; exit 1; }
"$bench" compress 7z 5 "$work/exists.7z" "$work/src" --replace >/dev/null
7z t "$work/exists.7z" >/dev/null
"$bench" compress 7z 0 "$work/vol.7z" "$work/src" --volume 64k | grep -q '^op=compress parts=4 '
for bad in "7z max" "rar 5" "7z 12" "7z 5 --volume 10X" "7z 5 --volume 0" "7z 5 --volume k" "7z 5 --bogus"; do
  status=0; "$bench" compress $bad "$work/bad.7z" "$work/src" >/dev/null 2>"$work/err" || status=$?
  [ "$status" = 2 ] && grep -q '^usage' "$work/err" || { echo "compress $bad: exit $status"; cat "$work/err"; exit 1; }
done
[ ! -e "$work/bad.7z" ]
mkfifo "$work/fifo"
status=0; "$bench" compress 7z 5 "$work/fifo.7z" "$work/fifo" >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] && [ ! -e "$work/fifo.7z" ] || { echo "nothing to compress passed"; exit 1; }
status=0; "$bench" add "$work/exists.7z" "$work/fifo" >/dev/null 2>&1 || status=$?
[ "$status" = 1 ] || { echo "nothing to add passed"; exit 1; }
# --name-encoding: names a zip stores in Latin-1 read and edited as the window shows them.
mkdir -p "$work/latin"
printf x > "$work/latin/"$'caf\xe9.txt'
(cd "$work/latin" && zip -q ../latin.zip ./*)
"$bench" list "$work/latin.zip" --items --name-encoding CP1252 | grep -q $'\tcafé.txt$'
"$bench" rename "$work/latin.zip" café.txt chá.txt --name-encoding CP1252 >/dev/null
"$bench" list "$work/latin.zip" --items | grep -q $'\tchá.txt$'
status=0; "$bench" list "$work/latin.zip" --name-encoding CP9 >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "unknown code page: exit $status"; exit 1; }
echo "uz-bench: ok"
