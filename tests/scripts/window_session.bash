# Shared by the scripts that drive the real window under Xvfb; sourced with
# the build folder as $1. Gives: $build, $here, a scratch $work removed at the
# end, settings in $work/config (English, dark unless SESSION_DARK=false), an
# xdg-open that does nothing, and start / shot / ended / keys. Pictures are
# taken with xwd; SCREENSHOT_KEEP=dir keeps them. SESSION_SERVER (the X
# server's options) and SESSION_TIMEOUT (seconds) change the session itself.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${ULMORA_IN_XVFB:-}" ]; then
  exec env ULMORA_IN_XVFB=1 timeout "${SESSION_TIMEOUT:-300}" \
    xvfb-run -a -s "${SESSION_SERVER:--screen 0 1280x800x24}" bash "$0" "$build"
fi
work=$(mktemp -d)
keep=${SCREENSHOT_KEEP:-}
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/config/ulmora-zip/0.2" "$work/bin"
printf '{"lang":"En","dark":%s}' "${SESSION_DARK:-true}" > "$work/config/ulmora-zip/0.2/settings.json"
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
ended() {  # the program ends by itself within 10 s, with status 0
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$pid" 2>/dev/null && { echo "the program is still running"; exit 1; }
  wait "$pid" || { echo "the program ended with an error"; exit 1; }
  pid=""
}
# Held for a moment, as a hand does: the toolkit reads which keys are down
# once a frame, so a press and release within one frame would be lost, and a
# frame under load can take a few hundred milliseconds.
keys() {
  for key in "$@"; do
    xdotool keydown "$key"
    sleep 0.5
    xdotool keyup "$key"
    sleep 0.3
  done
  sleep 1
}
