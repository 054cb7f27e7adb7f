#!/usr/bin/env bash
# The browser in the real window, driven by the keyboard under Xvfb: the
# cursor row, Enter opens a folder, Backspace goes back up with the cursor on
# the folder just left, Escape clears the selection. Pictures are taken with
# xwd and compared with each other.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ULMORA_IN_XVFB:-}" ]; then
  exec env ULMORA_IN_XVFB=1 timeout 300 xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$build"
fi
work=$(mktemp -d)
keep=${SCREENSHOT_KEEP:-}
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/config/ulmora-zip/0.2"
printf '{"lang":"En","dark":false}' > "$work/config/ulmora-zip/0.2/settings.json"

shot() {  # shot NAME: the screen as NAME.png
  xwd -root -silent > "$work/$1.xwd"
  python3 "$here/xwd_png.py" "$work/$1.xwd" "$work/$1.png"
  [ -n "$keep" ] && cp "$work/$1.png" "$keep/browser-$1.png" || true
}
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
keys() {
  for key in "$@"; do
    xdotool keydown "$key"
    sleep 0.2
    xdotool keyup "$key"
    sleep 0.3
  done
  sleep 1
}
export HERE="$here"

cd "$work"
mkdir -p in/docs/guide in/src
echo intro > in/docs/guide/intro.md
echo readme > in/docs/readme.txt
echo 'int main(void) { return 0; }' > in/src/main.c
echo top > in/top.txt
(cd in && 7z a -bd -y "$work/tree.7z" docs src top.txt > /dev/null)

XDG_CONFIG_HOME="$work/config" "$build/ulmora-zip" --open "$work/tree.7z" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Ulmora Zip')
xdotool windowfocus --sync "$window"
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
for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$pid" 2>/dev/null && { echo "the program is still running"; exit 1; }
wait "$pid" || { echo "the program ended with an error"; exit 1; }
pid=""
echo "browser gui: ok"
