#!/usr/bin/env bash
# Rows dragged out of the browser onto a drop target of our own
# (xdnd-drop-target), under Xvfb with xdotool: a direct-save target gets the
# files in the folder it names, one without direct save a list of copies
# that exist when it reads it; a URI naming another host, no absolute path or
# a path through a link gets "E", is said, and nothing is written, nor before
# the drop for a target that asks early; a target that never
# answers and Escape leave the program free to go on; rows dragged from
# inside a folder land by the paths that folder shows.
source "$(dirname "$0")/window_session.bash" "$1"
export HERE="$here"
cd "$work"
mkdir -p in/docs
echo readme > in/docs/readme.txt
mkdir -p in/docs/sub
echo deep > in/docs/sub/deep.txt
echo top > in/top.txt
echo relatório > "in/Relatório ñ.txt"
(cd in && 7z a -bd -y "$work/tree.7z" docs top.txt "Relatório ñ.txt" > /dev/null)

# Rows of the browser's top folder at the default size, and the target.
row_docs=234 row_rel=260 row_top=286
target_pid=""
target() {  # target ARGS...: a drop target at the right of the window
  rm -f "$work/target.out"
  "$build/xdnd-drop-target" "$@" --geometry 1130,100,140,400 > "$work/target.out" &
  target_pid=$!
  for _ in $(seq 50); do grep -q '^ready' "$work/target.out" 2>/dev/null && return; sleep 0.1; done
  echo "the drop target did not start"; exit 1
}
said() {  # said LINE: the target printed that line within 10 s
  for _ in $(seq 100); do grep -qxF -- "$1" "$work/target.out" 2>/dev/null && return; sleep 0.1; done
  echo "the drop target did not say: $1"; cat "$work/target.out"; exit 1
}
select_rows() {  # select_rows Y...: a click on the first, ctrl+click on the rest
  xdotool mousemove 200 "$1" click 1
  sleep 0.4
  shift
  for y in "$@"; do
    xdotool mousemove 200 "$y" keydown ctrl click 1 keyup ctrl
    sleep 0.4
  done
}
drag_to_target() {  # drag_to_target Y: from that row onto the target, and let go
  xdotool mousemove 200 "$1" mousedown 1
  sleep 0.4
  for x in 230 300 600 900 1150 1200; do xdotool mousemove "$x" 300; sleep 0.2; done
  sleep 0.4
  xdotool mouseup 1
}
is_selected() {  # is_selected Y: that row is drawn selected (the dark theme's blue)
  shot row
  python3 - "$work/row.png" "$1" <<'PY'
import sys, os
sys.path.insert(0, os.environ["HERE"])
from png_check import read_png
_, _, rows = read_png(sys.argv[1])
y = int(sys.argv[2])
if tuple(rows[y][300 * 4:300 * 4 + 3]) != (33, 57, 93):
    print("row at", y, "is not selected")
    sys.exit(1)
PY
}
uri_of() { python3 -c 'import sys, urllib.parse; print("file://" + urllib.parse.quote(sys.argv[1]))' "$1"; }
appeared() {  # appeared FILE...: waits up to 10 s for every FILE to be there
  for _ in $(seq 50); do
    local missing=""
    for file in "$@"; do [ -f "$file" ] || missing=1; done
    [ -z "$missing" ] && return
    sleep 0.2
  done
}
direct_save() {  # direct_save FOLDER NAME Y...: those rows dragged onto a target naming FOLDER/NAME
  local folder=$1 name=$2
  shift 2
  mkdir -p "$folder"
  target --direct-save "$(uri_of "$folder/$name")"
  select_rows "$@"
  drag_to_target "$1"
  said "direct-save S"
}

start --open "$work/tree.7z"
for _ in $(seq 30); do grep -q 'tree.7z' "$work/config/ulmora-zip/0.2/settings.json" && break; sleep 0.5; done
sleep 1

# Direct save of two rows into a folder with a name outside ASCII.
desk="$work/Área de trabalho"
direct_save "$desk" top.txt $row_top $row_rel
appeared "$desk/Relatório ñ.txt"
[ "$(cat "$desk/top.txt")" = top ] && [ "$(cat "$desk/Relatório ñ.txt")" = relatório ] ||
  { echo "the dragged rows are not in the folder the target named"; ls -la "$desk"; exit 1; }
[ ! -e "$desk/docs" ] || { echo "a row that was not dragged was written"; exit 1; }
sleep 0.5
keys Return  # the result window

# The same again: the file there is asked about, and Escape keeps it.
echo mine > "$desk/top.txt"
target --direct-save "$(uri_of "$desk/top.txt")"
select_rows $row_top
drag_to_target $row_top
said "direct-save S"
sleep 1
keys Escape
[ "$(cat "$desk/top.txt")" = mine ] || { echo "an existing file was replaced without asking"; exit 1; }

# Without direct save: copies that exist when the target reads the list.
target
select_rows $row_rel $row_docs
drag_to_target $row_rel
for _ in $(seq 100); do [ "$(grep -c '^uri ' "$work/target.out" || true)" -ge 2 ] && break; sleep 0.1; done
grep '^uri ' "$work/target.out" | grep -q '/Relat%C3%B3rio%20%C3%B1.txt present$' &&
  grep '^uri ' "$work/target.out" | grep -q '/docs present$' ||
  { echo "the list does not hold the copies"; cat "$work/target.out"; exit 1; }
if grep '^uri ' "$work/target.out" | grep -v ' present$'; then echo "a listed copy is missing"; exit 1; fi

# A press on a row whose release a window took (the overwrite question
# above) is forgotten: the next click on that row is one click.
keys Escape
xdotool mousemove 200 $row_top mousedown 1
sleep 0.4
xdotool mouseup 1
sleep 0.4
xdotool mousemove 5 5
sleep 1
is_selected $row_top

# Onto our own window: not a target of its own drags. The browser stays as
# it was, with no window over it (the header and the empty part of the table
# are compared; the selection may differ).
xdotool mousemove 5 5
sleep 1
shot before_self
xdotool mousemove 200 $row_top mousedown 1
sleep 0.4
for x in 230 400 600; do xdotool mousemove "$x" 500; sleep 0.2; done
xdotool mouseup 1
sleep 0.4
xdotool mousemove 5 5
sleep 1.5
shot after_self
python3 - "$work/before_self.png" "$work/after_self.png" <<'PY'
import sys, os
sys.path.insert(0, os.environ["HERE"])
from png_check import read_png
_, _, a = read_png(sys.argv[1])
_, _, b = read_png(sys.argv[2])
region = lambda rows: [bytes(r) for r in rows[60:115] + rows[400:650]]
if region(a) != region(b):
    print("a drop on our own window changed the screen")
    sys.exit(1)
PY

# Hostile places: nothing is written anywhere.
dest="$work/dest"
mkdir -p "$dest"
ln -s "$dest" "$work/link"
for uri in "file://elsewhere.example$(uri_of "$dest/x" | sed 's|^file://||')" \
           "dest/x" "file:dest/x" "$(uri_of "$work/link/x")" "$(uri_of "$dest")/../dest/x"; do
  target --direct-save "$uri"
  select_rows $row_top
  drag_to_target $row_top
  said "direct-save E"
  sleep 1
  [ -z "$(ls -A "$dest")" ] || { echo "something was written for $uri"; ls -la "$dest"; exit 1; }
  shot "refused"
  keys Escape  # the notice that nothing was written
done
[ ! -e "$work/dest/x" ] && [ ! -e "$work/x" ] || { echo "a file was written for a hostile place"; exit 1; }

# A target that asks where to save before the drop is refused until then.
target --early --direct-save "$(uri_of "$dest/top.txt")"
select_rows $row_top
xdotool mousemove 200 $row_top mousedown 1
sleep 0.4
for x in 230 600 1150 1200; do xdotool mousemove "$x" 300; sleep 0.2; done
said "early-direct-save none"
sleep 1
[ -z "$(ls -A "$dest")" ] || { echo "something was written before the drop"; exit 1; }
xdotool mouseup 1
said "direct-save S"
appeared "$dest/top.txt"
[ "$(cat "$dest/top.txt")" = top ] || { echo "the drop after an early ask wrote nothing"; exit 1; }
rm "$dest/top.txt"
keys Return

# A target that never answers, then Escape in the middle of a drag: the
# program goes on (the next drag works) and writes nothing.
target --silent
select_rows $row_top
drag_to_target $row_top
sleep 3
kill "$target_pid" 2>/dev/null || true
target --direct-save "$(uri_of "$dest/top.txt")"
select_rows $row_top
xdotool mousemove 200 $row_top mousedown 1
sleep 0.4
for x in 230 600 1150 1200; do xdotool mousemove "$x" 300; sleep 0.2; done
xdotool key Escape
sleep 0.5
xdotool mouseup 1
sleep 1
! grep -q '^direct-save' "$work/target.out" || { echo "Escape did not stop the drag"; exit 1; }
drag_to_target $row_top
said "direct-save S"
appeared "$dest/top.txt"
[ "$(cat "$dest/top.txt")" = top ] || { echo "the drag after the dead target and Escape did not work"; exit 1; }
keys Return

# From inside docs/: its rows land as shown there, without docs/ around them.
xdotool mousemove 200 $row_docs click --repeat 2 --delay 80 1
sleep 1
shot in_docs
row_sub=234 row_readme=260
saved="$work/Guardado ñ"
direct_save "$saved" readme.txt $row_readme $row_sub
appeared "$saved/sub/deep.txt" "$saved/readme.txt"
[ "$(cat "$saved/readme.txt")" = readme ] && [ "$(cat "$saved/sub/deep.txt")" = deep ] && [ ! -e "$saved/docs" ] ||
  { echo "rows dragged from docs/ did not land as shown"; find "$saved"; exit 1; }
sleep 0.5
keys Return
target
select_rows $row_sub
drag_to_target $row_sub
for _ in $(seq 100); do grep -q '^uri ' "$work/target.out" && break; sleep 0.1; done
uris=$(grep '^uri ' "$work/target.out")
[ "$(echo "$uris" | wc -l)" = 1 ] && echo "$uris" | grep -q '/sub present$' && ! echo "$uris" | grep -q '/docs/sub' ||
  { echo "the list does not hold the copy of sub at the top of the private folder"; cat "$work/target.out"; exit 1; }
keys ctrl+q
ended
echo "drag out: ok"
