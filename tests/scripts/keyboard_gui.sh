#!/usr/bin/env bash
# The real window driven by the keyboard alone, under Xvfb: a window that
# opens after a job is drawn whole without any input; the password prompt
# takes the typed password and Enter, and has the keyboard again after a
# wrong one; F1, Escape and the Ctrl shortcuts. Pictures are taken with xwd.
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
mkdir -p "$work/config/ulmora-zip/0.2" "$work/bin"
printf '{"lang":"En","dark":true}' > "$work/config/ulmora-zip/0.2/settings.json"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

start() {
  XDG_CONFIG_HOME="$work/config" PATH="$work/bin:$PATH" "$build/ulmora-zip" "$@" &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Ulmora Zip')
  xdotool windowfocus --sync "$window"
}
shot() {  # shot NAME: the screen as NAME.png
  xwd -root -silent > "$work/$1.xwd"
  python3 "$here/xwd_png.py" "$work/$1.xwd" "$work/$1.png"
  [ -n "$keep" ] && cp "$work/$1.png" "$keep/" || true
}
colours() {  # colours NAME checks...: the middle of the window
  python3 "$here/window_colours.py" "$work/$1.png" 250,120,620,500 "${@:2}"
}
ended() {  # the program ends by itself within 10 s, with status 0
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$pid" 2>/dev/null && { echo "the program is still running"; exit 1; }
  wait "$pid" || { echo "the program ended with an error"; exit 1; }
  pid=""
}
# Held for a moment, as a hand does: the toolkit reads which keys are down
# once a frame, so a press and release in the same instant would be lost.
keys() {
  for key in "$@"; do
    xdotool keydown "$key"
    sleep 0.2
    xdotool keyup "$key"
    sleep 0.3
  done
  sleep 1
}
type_text() { xdotool type --delay 60 "$1"; }

cd "$work"
mkdir in && echo "secret" > in/secret.txt && echo "plain" > in/plain.txt
(cd in && 7z a -bd -y -pright -mhe=on "$work/locked.7z" secret.txt > /dev/null)
(cd in && 7z a -bd -y "$work/small.7z" plain.txt > /dev/null)

# A job that ends on its own: the result window is complete without input.
start --extract-here "$work/small.7z"
sleep 4
shot result
colours result has:22c55e:"done badge" has:2f81f7:"OK button"
keys Return
[ -f "$work/small/plain.txt" ] || { echo "extract here wrote nothing"; exit 1; }
keys ctrl+q
ended

# The password prompt by keyboard only, a wrong try first.
start --open "$work/locked.7z"
sleep 3
shot prompt
colours prompt has:2f81f7:"OK button"
type_text wrong
keys Return
# The open job answers "wrong" and the prompt comes back; on a loaded
# machine that takes more than a second.
sleep 3
shot wrong
colours wrong near:ef4444:"wrong password text" has:2f81f7:"OK button"
type_text right
keys Return
# The open job takes its time on a loaded machine; the history entry shows
# it worked.
for _ in $(seq 60); do grep -q 'locked.7z' "$work/config/ulmora-zip/0.2/settings.json" && break; sleep 0.5; done
shot browser
grep -q 'locked.7z' "$work/config/ulmora-zip/0.2/settings.json" || { echo "the right password did not open it"; exit 1; }

# F1 opens About, Escape closes it; Tab moves a visible focus ring.
keys F1
keys Tab
shot about
colours about has:2f81f7:"OK button and focus ring"
keys Escape
shot closed
# The shortcuts act only without a window: quitting proves About closed.
keys ctrl+w
shot home
keys ctrl+q
ended
echo "keyboard gui: ok"
