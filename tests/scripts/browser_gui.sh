#!/usr/bin/env bash
# The browser in the real window, driven by the keyboard under Xvfb: the
# cursor row, Enter opens a folder, Backspace goes back up with the cursor on
# the folder just left, Escape clears the selection; letters typed jump to a
# name; Alt+Left and Alt+Right go back and forward through the folders
# visited; Tab leaves the list for the controls and Escape gives it back;
# Escape empties the filter that Ctrl+F went to.
# Pictures are taken with xwd and compared with each other.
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

# Type-ahead: "t" goes to top.txt, as End does; "d" to docs, as Home does.
keys End
shot last
keys t
shot typed_t
compare same last typed_t
keys d
shot typed_d
compare same cursor typed_d

# Back and forward: into docs, then guide; Alt+Left twice comes back to the
# top with the cursor on docs, Alt+Right goes into docs again.
keys Return
shot in_docs
keys Down Return
keys alt+Left
shot back_in_docs
keys alt+Left
shot back_at_top
compare same cursor back_at_top
keys alt+Right
shot forward_in_docs
compare differ back_at_top forward_in_docs
# Forward from docs into guide, and back again to docs as it was.
keys alt+Right alt+Left
shot docs_again
compare same back_in_docs docs_again

# Tab takes the keys from the list to a control; with the ring there, Down
# no longer moves the list's cursor; Escape gives the keys back to the list.
keys Tab
shot tabbed
keys Down
shot tabbed_down
keys Escape Down
shot list_again
compare differ tabbed_down list_again

# Ctrl+F puts the keys in the filter; Escape there empties it.
keys ctrl+f
xdotool type --delay 80 zzz
sleep 1
shot filtered
compare differ list_again filtered
keys Escape
shot unfiltered
compare differ filtered unfiltered
# and the list has the keys again.
keys Up
shot list_keys_back
compare differ unfiltered list_keys_back
keys ctrl+q
ended
echo "browser gui: ok"
