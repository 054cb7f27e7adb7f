#!/usr/bin/env bash
# The browser in the real window, driven by the keyboard under Xvfb: the
# cursor row, Enter opens a folder, Backspace goes back up with the cursor on
# the folder just left, Escape clears the selection. Pictures are taken with
# xwd and compared with each other.
SESSION_DARK=false source "$(dirname "$0")/window_session.bash" "$1"
# same A B / differ A B: the window's middle (the path bar and the table).
compare() {
  python3 - "$work/$2.png" "$work/$3.png" "$1" <<'EOF'
import sys, os
sys.path.insert(0, os.environ["HERE"])
from png_check import read_png
_, _, a = read_png(sys.argv[1])
_, _, b = read_png(sys.argv[2])
box = lambda rows: [bytes(r[40 * 4:1000 * 4]) for r in rows[150:560]]
same = box(a) == box(b)
if same != (sys.argv[3] == "same"):
    print("expected the pictures %s and %s to be %s" % (sys.argv[1], sys.argv[2], sys.argv[3]))
    sys.exit(1)
EOF
}
export HERE="$here"

cd "$work"
mkdir -p in/docs/guide in/src
echo intro > in/docs/guide/intro.md
echo readme > in/docs/readme.txt
echo 'int main(void) { return 0; }' > in/src/main.c
echo top > in/top.txt
(cd in && 7z a -bd -y "$work/tree.7z" docs src top.txt > /dev/null)

start --open "$work/tree.7z"
# The pointer away from the rows: hovering paints them.
xdotool mousemove 5 5
for _ in $(seq 30); do grep -q 'tree.7z' "$work/config/ulmora-zip/0.2/settings.json" && break; sleep 0.5; done
sleep 1
shot top
keys Down
shot cursor
compare differ top cursor
keys Return
shot inside
compare differ cursor inside
keys BackSpace
shot back
compare same cursor back
keys Return alt+Up
shot back_again
compare same cursor back_again
keys Escape
shot cleared
compare differ cursor cleared
keys ctrl+q
ended
echo "browser gui: ok"
